#include "game/ui/UICharAnim.h"

#include "game/data/SaveData.h"

NB_REGISTER_COMPONENT(UICharAnim);

std::string UICharAnim::StateName(int skinIndex) {
    return "Char_UI_Aim " + std::to_string(skinIndex + 1);
}

void UICharAnim::OnEnable() {
    if (!anim) anim = GetComponent<Animator>();
    if (anim) anim->Play(StateName(SaveData::GetCurrentSkin()));
}
