// A scene object: a name, a tag, a layer, an active flag, a Transform and components.
// Game objects are owned by the World; game code keeps Ref<GameObject>.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace nb {

class GameObject;

// An object's tag; reads as the string it holds. Assigning one keeps the scene's index of
// tagged objects current, so the finds by tag visit only the objects that carry the tag.
class Tag {
public:
    static constexpr const char* kUntagged = "Untagged";

    Tag(const Tag&) = delete;
    Tag& operator=(const Tag& other) { return *this = other.value_; }
    Tag& operator=(const std::string& value);
    Tag& operator=(const char* value) { return *this = std::string(value); }
    operator const std::string&() const { return value_; }
    const std::string& str() const { return value_; }
    friend bool operator==(const Tag& a, const Tag& b) { return a.value_ == b.value_; }
    friend bool operator==(const Tag& a, const std::string& b) { return a.value_ == b; }
    friend bool operator==(const Tag& a, const char* b) { return a.value_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const Tag& t);

    // Live objects carrying `tag` (not kUntagged, which is not indexed), in creation order.
    static const std::vector<GameObject*>* Tagged(const std::string& tag);

private:
    friend class GameObject;
    explicit Tag(GameObject* owner) : owner_(owner) {}
    ~Tag();
    void Index();
    void Unindex();

    GameObject* owner_;
    std::string value_ = kUntagged;
};

class GameObject final : public Object {
public:
    // Creates an active object at the root of the current scene.
    static GameObject* Create(const std::string& name = "GameObject");
    ~GameObject() override;

    Tag tag{this};
    int layer = 0;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const {
        return activeEpoch_ == hierarchyEpoch_ ? activeCached_ : ComputeActiveInHierarchy();
    }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // Marked persistent: survives scene loads (set on the root).
    bool persistent() const { return persistent_; }

    template <class T>
    T* AddComponent() {
        T* c = new T();
        Attach(c);
        return c;
    }
    Component* AddComponentByName(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = ComponentCast<T>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = ComponentCast<T>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* p = GetComponent<T>()) return p;
        for (Transform* child : transform_->children())
            if (T* p = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* p = t->gameObject()->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // False once destruction has begun (the object may still be in memory until the frame ends).
    bool alive() const { return alive_; }
    // Creation order: scene-wide finds visit objects in ascending sequence.
    uint64_t sequence() const { return sequence_; }

    // Scene-wide finds; they see active objects only, in creation order.
    static GameObject* Find(const std::string& name);
    static GameObject* FindGameObjectWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class World;
    friend class Transform;
    GameObject();
    void Attach(Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* p = ComponentCast<T>(c.get())) out.push_back(p);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    bool ComputeActiveInHierarchy() const;
    // Any change that can flip some object's activeInHierarchy (an active flag, a parent, a
    // destruction) starts a new epoch; an answer cached in an older epoch is recomputed.
    static void HierarchyChanged() { ++hierarchyEpoch_; }
    static inline uint64_t hierarchyEpoch_ = 1;
    mutable uint64_t activeEpoch_ = 0;
    mutable bool activeCached_ = false;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool alive_ = true;      // false once destruction has begun
    uint64_t sequence_ = 0;  // creation order
    size_t orderSlot_ = 0;   // index in World::objects()
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace nb
