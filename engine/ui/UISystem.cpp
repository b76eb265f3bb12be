#include "engine/ui/UISystem.h"

#include "engine/ui/DebugUI.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRenderer.h"

namespace nb {

void UISystem::Install() {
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
