/*
 * Keeps the index of tagged objects, works out whether an object is active, and answers the finds
 * by name and tag. Assigning a Tag moves its owner between lists sorted by sequence, and the finds
 * by tag read those lists through ForEachWithTag. Active state is cached against an epoch shared
 * by all objects, so a changed flag must be followed by HierarchyChanged before the state is read
 * again.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>

#include "engine/scene/World.h"

namespace nb {

namespace {
// Tagged objects by tag, each list in creation order (ascending sequence). Never destroyed:
// objects may outlive static teardown.
std::unordered_map<std::string, std::vector<GameObject*>>& TagIndex() {
    static auto* index = new std::unordered_map<std::string, std::vector<GameObject*>>();
    return *index;
}
bool BySequence(const GameObject* a, const GameObject* b) {
    return a->sequence() < b->sequence();
}
}  // namespace

// Unindex finds the list by the old value_ and Index files under the new one, so the assignment
// has to stay between them.
Tag& Tag::operator=(const std::string& value) {
    if (value == value_) return *this;
    Unindex();
    value_ = value;
    Index();
    return *this;
}

Tag::~Tag() {
    Unindex();
}

void Tag::Index() {
    if (value_ == kUntagged || !owner_) return;
    std::vector<GameObject*>& list = TagIndex()[value_];
    // Tags may be assigned in any order, so the place is searched for: with sequences 2 and 7
    // listed, 5 goes between them. An indexed object's sequence must not change, or the binary
    // search in Unindex can miss it.
    list.insert(std::upper_bound(list.begin(), list.end(), owner_, BySequence), owner_);
}

void Tag::Unindex() {
    if (value_ == kUntagged || !owner_) return;
    auto it = TagIndex().find(value_);
    if (it == TagIndex().end()) return;
    std::vector<GameObject*>& list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), owner_, BySequence);
    while (at != list.end() && *at != owner_ && (*at)->sequence() == owner_->sequence()) ++at;
    if (at != list.end() && *at == owner_) list.erase(at);
    // Dropping the empty list makes Tagged return null for this tag; a pointer it returned earlier
    // for the tag is then invalid.
    if (list.empty()) TagIndex().erase(it);
}

const std::vector<GameObject*>* Tag::Tagged(const std::string& tag) {
    auto it = TagIndex().find(tag);
    return it == TagIndex().end() ? nullptr : &it->second;
}

std::ostream& operator<<(std::ostream& os, const Tag& t) {
    return os << t.value_;
}

GameObject::GameObject() = default;
GameObject::~GameObject() {
    // Out of the tag index before any member goes.
    tag.Unindex();
    // ~Tag still runs after this body and calls Unindex again; the null owner makes that call
    // return at once.
    tag.owner_ = nullptr;
}

GameObject* GameObject::Create(const std::string& name) {
    return World::Get().CreateObject(name);
}

bool GameObject::ComputeActiveInHierarchy() const {
    bool active = alive_;
    // Ancestors count through activeSelf_ alone, starting with this object's own flag; alive_ is
    // checked for this object only.
    for (const Transform* t = transform_; t && active; t = t->parent())
        if (!t->gameObject()->activeSelf_) active = false;
    activeCached_ = active;
    activeEpoch_ = hierarchyEpoch_;
    return active;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Has to be read before the flag changes. Under an inactive parent both readings are false, so
    // the World is not told.
    bool before = activeInHierarchy();
    activeSelf_ = active;
    HierarchyChanged();
    bool after = activeInHierarchy();
    if (before != after) World::Get().OnActiveChanged(this, after);
}

void GameObject::Attach(Component* c) {
    c->gameObject_ = this;
    c->name = name;
    components_.emplace_back(c);
    World::Get().OnComponentAdded(c);
}

Component* GameObject::AddComponentByName(const std::string& typeName) {
    Component* c = ComponentRegistry::Create(typeName);
    if (!c) return nullptr;
    Attach(c);
    return c;
}

GameObject* GameObject::Find(const std::string& name) {
    for (GameObject* go : World::Get().objects())
        if (go && go->alive_ && go->name == name && go->activeInHierarchy()) return go;
    return nullptr;
}

namespace {
// Visits the live, active objects carrying `tag` in creation order until `visit` returns
// false. "Untagged" is not indexed: those are found by a scan of every object.
template <class F>
void ForEachWithTag(const std::string& tag, F&& visit) {
    if (tag == Tag::kUntagged) {
        for (GameObject* go : World::Get().objects())
            if (go && go->alive() && go->tag == tag && go->activeInHierarchy() && !visit(go)) return;
        return;
    }
    // The index's own list is walked, not a copy, so `visit` must not assign tags or destroy
    // tagged objects.
    if (const std::vector<GameObject*>* tagged = Tag::Tagged(tag))
        for (GameObject* go : *tagged)
            if (go->alive() && go->activeInHierarchy() && !visit(go)) return;
}
}  // namespace

GameObject* GameObject::FindGameObjectWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEachWithTag(tag, [&](GameObject* go) {
        found = go;
        return false;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachWithTag(tag, [&](GameObject* go) {
        out.push_back(go);
        return true;
    });
    return out;
}

}  // namespace nb
