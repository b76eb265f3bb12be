// Dresses the in-level character in the worn skin: the picture and the motion of the skin id
// that is worn when the character is enabled. Sits on the character's picture object.
#pragma once

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"
#include "game/data/SkinHardData.h"

class PlayerSkin : public Behaviour {
    NB_COMPONENT(PlayerSkin)
public:
    Ref<Animator> animator;
    Ref<SpriteRenderer> spriteRenderer;
    std::shared_ptr<SkinHardData> data;

    void Awake() override;
    void OnEnable() override;
    // Sets the controller first, then the picture.
    void ChangePlayer(const AssetRef<Sprite>& sprite, const AssetRef<AnimatorController>& controller);
};
