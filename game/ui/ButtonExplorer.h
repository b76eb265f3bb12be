// A ButtonBase with a title, a background and an icon, a notification badge and a
// disabled look (tinted or masked).
#pragma once

#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/DisableType.h"

class ButtonExplorer : public ButtonBase {
    NB_COMPONENT(ButtonExplorer)
public:
    Ref<TextLabel> titleText;
    Ref<Image> mainBg;
    Ref<Image> mainIcon;
    Ref<GameObject> notifyIcon;  // the badge
    DisableType disableType = DisableType::NONE;
    Ref<GameObject> disableMask;
    Color disableColor = Color(0.5f, 0.5f, 0.5f, 1.0f);

    void Fields(FieldVisitor& v) override;
    void Awake() override;

    void SetState(bool enable) override;
    void InvokeOnClick() override;

    void SetTitle(const std::string& title);
    void SetBackgroundSprite(std::shared_ptr<Sprite> sprite);
    void SetIconSprite(std::shared_ptr<Sprite> sprite);
    void SetColor(Color color);
    void SetNoti(bool show, const std::string& notiTitle = {});
};
