/*
 * Adds visuals to the base button and leaves its press and click handling as it is. Awake fills in
 * a missing label and background, the setters write to whichever references exist, and SetState
 * both gates clicks and applies the disabled look.
 */
#include "game/ui/ButtonExplorer.h"

#include "engine/assets/FieldVisitor.h"

void ButtonExplorer::Fields(FieldVisitor& v) {
    // Without this call the base button's clickScale, invokeOnce and interactable would not be
    // visited.
    ButtonBase::Fields(v);
    v("titleText", titleText);
    v("mainBg", mainBg);
    v("mainIcon", mainIcon);
    v("notifyIcon", notifyIcon);
    v("disableType", disableType);
    v("disableMask", disableMask);
    v("disableColor", disableColor);
}

void ButtonExplorer::Awake() {
    if (!titleText) titleText = GetComponentInChildren<TextLabel>(true);
    // An image on the object itself wins over one found among its children.
    if (!mainBg) {
        mainBg = GetComponent<Image>();
        if (!mainBg) mainBg = GetComponentInChildren<Image>(true);
    }
}

void ButtonExplorer::InvokeOnClick() {
    ButtonBase::InvokeOnClick();
}

void ButtonExplorer::SetState(bool enable) {
    // The base SetState is not called, so this write is what gates the clicks.
    interactable = enable;
    switch (disableType) {
        case DisableType::COLOR: {
            // Enabling writes white, so a colour given through SetColor has to be applied again
            // after SetState.
            const Color c = enable ? Color::white() : disableColor;
            if (mainBg) mainBg->color = c;
            if (mainIcon) mainIcon->color = c;
            break;
        }
        case DisableType::MASK:
            if (disableMask)
                disableMask->SetActive(!enable);
            else
                Debug::Log("[ButtonExplorer] Set up <color = red>disableMask</color> first, plz!");
            break;
        case DisableType::NONE:
            break;
    }
}

void ButtonExplorer::SetTitle(const std::string& title) {
    if (titleText) titleText->text = title;
}

void ButtonExplorer::SetBackgroundSprite(std::shared_ptr<Sprite> sprite) {
    if (mainBg) mainBg->SetSprite(std::move(sprite));
}

void ButtonExplorer::SetIconSprite(std::shared_ptr<Sprite> sprite) {
    // Awake looks up no fallback for mainIcon; when it is unassigned the sprite is dropped.
    if (mainIcon) mainIcon->SetSprite(std::move(sprite));
}

void ButtonExplorer::SetColor(Color color) {
    if (mainBg) mainBg->color = color;
    if (mainIcon) mainIcon->color = color;
}

void ButtonExplorer::SetNoti(bool show, const std::string& notiTitle) {
    if (!notifyIcon) {
        Debug::Log("[ButtonExplorer] Set up <color = red>notifyIcon</color> first, plz!");
        return;
    }
    notifyIcon->SetActive(show);
    // An empty title keeps the badge's present text, so SetNoti(true) only shows it.
    if (notiTitle.empty()) return;
    if (auto* label = notifyIcon->GetComponentInChildren<TextLabel>(true)) label->text = notiTitle;
}
