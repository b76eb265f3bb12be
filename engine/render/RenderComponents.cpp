// One line per component type of this module; a type missing here cannot be named by a prefab.
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/CoreComponents.h"

namespace nb {

void RegisterRenderComponents() {
    RegisterCoreComponents();
    ComponentRegistry::Add<Camera>();
    ComponentRegistry::Add<LineRenderer>();
    ComponentRegistry::Add<MeshFilter>();
    ComponentRegistry::Add<MeshRenderer>();
    ComponentRegistry::Add<ParticleSystem>();
    ComponentRegistry::Add<SortingGroup>();
    ComponentRegistry::Add<SpriteRenderer>();
    ComponentRegistry::Add<TextMesh>();
}

}  // namespace nb
