/*
 * Picks the animation state and icon from the saved skin on each activation.
 */
#include "game/ui/UICharAnim.h"

#include "game/data/SaveData.h"

std::string UICharAnim::StateName(int skinIndex) {
    return "Char_UI_Aim " + std::to_string(skinIndex + 1);
}

void UICharAnim::OnEnable() {
    if (!anim) anim = GetComponent<Animator>();
    const int skin = SaveData::GetCurrentSkin();
    if (anim) anim->Play(StateName(skin));
    // A skin without an icon leaves the current sprite.
    if (picture)
        if (auto icon = SaveData::GetIconSinById(skin)) picture->SetSprite(icon);
}
