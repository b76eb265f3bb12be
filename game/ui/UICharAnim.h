// The character preview of the screens: plays the worn skin's preview state on activation.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "game/Engine.h"

class UICharAnim : public Behaviour {
    NB_COMPONENT(UICharAnim)
public:
    Ref<Animator> anim;

    void Fields(FieldVisitor& v) override { v("anim", anim); }
    void OnEnable() override;

    // The preview state of a skin index (0-based): "Char_UI_Aim " + (index + 1).
    static std::string StateName(int skinIndex);
};
