// Holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace nb {

class MeshFilter : public Behaviour {
    NB_COMPONENT(MeshFilter)
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> sharedMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

}  // namespace nb
