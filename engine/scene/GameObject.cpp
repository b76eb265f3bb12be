#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace nb {

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) {
    return World::Get().CreateObject(name);
}

bool GameObject::ComputeActiveInHierarchy() const {
    bool active = alive_;
    for (const Transform* t = transform_; t && active; t = t->parent())
        if (!t->gameObject()->activeSelf_) active = false;
    activeCached_ = active;
    activeEpoch_ = hierarchyEpoch_;
    return active;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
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

GameObject* GameObject::FindGameObjectWithTag(const std::string& tag) {
    for (GameObject* go : World::Get().objects())
        if (go && go->alive_ && go->tag == tag && go->activeInHierarchy()) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : World::Get().objects())
        if (go && go->alive_ && go->tag == tag && go->activeInHierarchy()) out.push_back(go);
    return out;
}

}  // namespace nb
