// Prefabs: object trees stored as JSON in the content folder, and the cloning of
// prefabs and live objects.
//
// Object node: {"name", "id", "tag", "layer" (name or number), "active",
//               "position", "rotation" (Euler degrees), "scale",
//               "components": [{"type": "Turret", <fields>}], "children": [nodes]}
// A node {"prefab": "Prefabs/Turret", ...} instantiates another prefab there; its own
// name/tag/layer/active/position/rotation/scale replace the prefab's, "overrides":
// {"Turret": {<fields>}, "Barrel/Aim": {<fields>}} changes fields of components on the
// instance root or on a descendant by path, and "children" adds objects.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Json.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace nb {

class Prefab {
public:
    std::string path;
    std::shared_ptr<const Json> root;
    static std::shared_ptr<void> LoadFromResources(const std::string& path);
};

// Each returns the new root, or null (with a log line naming file and location) on a bad asset.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
    GameObject* go = Instantiate(component->gameObject(), parent);
    return go ? go->template GetComponent<T>() : nullptr;
}
template <class T>
T* Instantiate(const T* component, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    GameObject* go = Instantiate(component->gameObject(), position, rotation, parent);
    return go ? go->template GetComponent<T>() : nullptr;
}

// Builds a tree from a node; throws AssetError for a malformed one.
GameObject* InstantiateNode(const Json& node, const std::string& file, Transform* parent);
// Writes a live tree out as a node (references inside it as "#n", outside as "$id").
Json SerializeTree(const GameObject* root);

// Loads content/scenes/<name>.json ({"objects": [nodes]}) into the world.
bool LoadSceneFromContent(const std::string& name);

}  // namespace nb
