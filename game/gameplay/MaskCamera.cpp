#include "game/gameplay/MaskCamera.h"

#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/InstanceRegistry.h"

void MaskCamera::Start() {
    const int w = static_cast<int>(Screen::width * 0.5f);
    const int h = static_cast<int>(Screen::height * 0.5f);
    texture = std::make_shared<RenderTexture>(w, h, 0, RenderTextureFormat::R8);
    texture->name = "ViewMaskTex";
    texture->Create();
    cam->targetTexture = texture;  // a mask camera without its camera is a setup fault
    Shader::SetGlobalTexture("_ViewMask", texture);
}

bool MaskCamera::MaskShown() {
    for (RenderComponent* r : InstanceRegistry<RenderComponent>::all()) {
        const GameObject* go = r->gameObject();
        if (go && r->enabled() && go->layer == Layers::ViewMask && go->activeInHierarchy()) return true;
    }
    return false;
}

// Before the frame is drawn: the fog covers the level only while its mask is out. The amount
// feeds the drawing alone, so with the null renderer (headless) it is left as it is.
void MaskCamera::LateUpdate() {
    if (Renderer::headless()) return;
    Shader::SetGlobalFloat("_FogAmount", MaskShown() ? 1.0f : 0.0f);
}

void MaskCamera::OnDestroy() {
    if (Shader::GetGlobalTexture("_ViewMask") == texture) Shader::SetGlobalTexture("_ViewMask", nullptr);
    Shader::SetGlobalFloat("_FogAmount", 0.0f);
    if (Camera* c = cam.get()) c->targetTexture = nullptr;
}
