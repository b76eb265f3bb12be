#include "engine/ui/UISystem.h"

#include "engine/assets/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/DebugUI.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRenderer.h"

namespace nb {

namespace {
// Image fields hold AssetRef<Sprite>; prefabs resolve them through the resource store's
// registered loaders, so make sure sprites have one whoever links the UI.
const bool kSpriteLoader = [] {
    Resources::RegisterErased(typeid(Sprite),
                              [](const std::string& p) { return Sprite::LoadFromResources(p); });
    return true;
}();
}  // namespace

void UISystem::Install() {
    (void)kSpriteLoader;
    EventSystem::Install();
    UIRenderer::Install();
    DebugUI::Install();
}

void UISystem::Uninstall() {
    DebugUI::Uninstall();
    UIRenderer::Uninstall();
    EventSystem::Uninstall();
}

}  // namespace nb
