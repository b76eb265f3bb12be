#include "engine/ui/UISystem.h"

#include "engine/ui/AdOverlay.h"
#include "engine/ui/DebugUI.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ToastOverlay.h"
#include "engine/ui/UIRenderer.h"

namespace nb {

void UISystem::Install() {
    AdOverlay::Install();  // first: a full-screen ad takes the pointer before the screens
    EventSystem::Install();
    UIRenderer::Install();
    ToastOverlay::Install();
    DebugUI::Install();
}

void UISystem::Uninstall() {
    DebugUI::Uninstall();
    ToastOverlay::Uninstall();
    UIRenderer::Uninstall();
    EventSystem::Uninstall();
    AdOverlay::Uninstall();
}

}  // namespace nb
