/*
 * Looks up the worn skin's id on enable and puts its picture and animator controller on the
 * components that Awake found on the same object.
 */
#include "game/data/PlayerSkin.h"

#include "game/data/ResourcesData.h"
#include "game/data/SaveData.h"

void PlayerSkin::Awake() {
    animator.Reset(gameObject()->GetComponent<Animator>());
    spriteRenderer.Reset(gameObject()->GetComponent<SpriteRenderer>());
}

void PlayerSkin::OnEnable() {
    data = ResourcesData::SkinCatalogue();
    if (!data) return;
    const int id = SaveData::GetCurrentSkin();
    const size_t i = static_cast<size_t>(id);
    // The id indexes both lists, so each is checked by itself; with two pictures and one motion,
    // id 1 is refused.
    if (id < 0 || i >= data->skins.size() || i >= data->animators.size()) {
        Debug::LogError("PlayerSkin: skin " + std::to_string(id) + " has no picture in the catalogue");
        return;
    }
    ChangePlayer(data->skins[i], data->animators[i]);
}

void PlayerSkin::ChangePlayer(const AssetRef<Sprite>& sprite,
                              const AssetRef<AnimatorController>& controller) {
    if (animator) animator->SetController(controller.asset);
    if (spriteRenderer && sprite) spriteRenderer->sprite = sprite;
}
