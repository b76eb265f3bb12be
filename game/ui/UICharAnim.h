// The character preview of the screens: plays the worn skin's preview state on activation and,
// when it has a picture, dresses it in the worn skin's menu icon.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "game/Engine.h"

class UICharAnim : public Behaviour {
    NB_COMPONENT(UICharAnim)
public:
    Ref<Animator> anim;
    Ref<Image> picture;

    void Fields(FieldVisitor& v) override {
        v("anim", anim);
        v("picture", picture);
    }
    void OnEnable() override;

    // The preview state of a skin index (0-based): "Char_UI_Aim " + (index + 1).
    static std::string StateName(int skinIndex);
};
