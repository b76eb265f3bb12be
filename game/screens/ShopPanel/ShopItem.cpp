/*
 * Fills a shop card from a catalogue entry and picks its face from the save data. Init runs again
 * on the same card at every shop refresh, so it rebuilds the tap listener and face instead of
 * adding to them. A tap on an owned card saves it as the worn skin and refills the shop through
 * the container.
 */
#include "game/screens/ShopPanel/ShopItem.h"

#include "engine/assets/FieldVisitor.h"
#include "game/data/SaveData.h"
#include "game/gameplay/AudioManager.h"
#include "game/screens/ShopPanel/ShopContainer.h"

void ShopItem::Fields(FieldVisitor& v) {
    v("button", button);
    v("icon", icon);
    v("animator", animator);
    v("description", description);
    v("value", value);
    v("iconLock", iconLock);
    v("BG", BG);
    v("colorLock", colorLock);
    v("colorUnlock", colorUnlock);
    v("colorCurrent", colorCurrent);
    v("id", id);
}

void ShopItem::Init(const SkinsData& skin, std::shared_ptr<AnimatorController> controller,
                    ShopContainer* container) {
    container_.Reset(container);
    id = skin.id;
    if (animator) animator->SetController(std::move(controller));
    if (icon) icon->sprite = skin.icon;

    const bool hasValue = skin.effectType != EffectType::Standard;
    if (description) description->text = EffectTypeName(skin.effectType);
    if (value) value->text = hasValue ? "+" + std::to_string(skin.valueEffect) + "%" : "";

    // Without this, each refresh would stack another listener and one tap would run Wear several
    // times. Locked cards are left with no listener here.
    if (button) button->onClick.RemoveAllListeners();
    if (SaveData::SkinOwned(id)) {
        if (button) {
            Ref<ShopItem> self(this);
            button->onClick.AddListener([self] {
                if (self) self->Wear();
            });
        }
        // Ownership is tested first, so a current skin that is not owned still shows as locked.
        ShowFace(id == SaveData::GetCurrentSkin() ? Face::Worn : Face::Unlocked);
    } else {
        ShowFace(Face::Locked);
    }
}

void ShopItem::ShowFace(Face f) {
    face_ = f;
    if (iconLock) iconLock->SetActive(f == Face::Locked);
    SetBackground(BG.get(), f == Face::Locked ? colorLock : f == Face::Worn ? colorCurrent : colorUnlock);
}

void ShopItem::SetBackground(Image* bg, const AssetRef<Sprite>& sprite) {
    // An unassigned sprite keeps the background already shown.
    if (bg && sprite) bg->sprite = sprite;
}

void ShopItem::Wear() {
    if (AudioManager* audio = AudioManager::Instance()) audio->SkinSwitchSound();
    SaveData::SetCurrentSkin(id);
    // Refilling every card also takes the Worn face off the skin worn before.
    if (container_) container_->InitShop();
}
