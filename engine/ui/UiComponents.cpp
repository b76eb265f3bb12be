// One line per component type of this module; a type missing here cannot be named by a prefab.
#include "engine/ui/UiComponents.h"

#include "engine/render/RenderComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace nb {

void RegisterUiComponents() {
    RegisterRenderComponents();
    ComponentRegistry::Add<Button>();
    ComponentRegistry::Add<Canvas>();
    ComponentRegistry::Add<CanvasGroup>();
    ComponentRegistry::Add<CanvasScaler>();
    ComponentRegistry::Add<Image>();
    ComponentRegistry::Add<InputField>();
    ComponentRegistry::Add<RectTransform>();
    ComponentRegistry::Add<SafeArea>();
    ComponentRegistry::Add<Slider>();
    ComponentRegistry::Add<TextLabel>();
}

}  // namespace nb
