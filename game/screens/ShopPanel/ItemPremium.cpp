/*
 * Counts rewarded ads towards a premium skin and hands the skin over once enough have been
 * watched. A tap on the watch button stores the skin's id in PlayerPrefs and asks for an ad. The
 * reward callback reads that id back, raises the saved count and has the container refill the
 * shop, so the new count or face shows at once.
 */
#include "game/screens/ShopPanel/ItemPremium.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/data/SaveData.h"
#include "game/screens/ShopPanel/ShopContainer.h"

void ItemPremium::Fields(FieldVisitor& v) {
    ShopItem::Fields(v);
    v("buttonWatch", buttonWatch);
    v("conditionWatch", conditionWatch);
    v("objLock", objLock);
    v("objUnlock", objUnlock);
    v("condition", condition);
}

void ItemPremium::Awake() {
    if (!buttonWatch) return;
    Ref<ItemPremium> self(this);
    buttonWatch->onClick.AddListener([self] {
        // Only a locked item offers the ad; the button sits on its locked face.
        if (self && self->face() == Face::Locked) self->WatchToGet();
    });
}

void ItemPremium::InitPremium(const SkinsData& skin, std::shared_ptr<AnimatorController> controller,
                              ShopContainer* container) {
    condition = skin.conditionAds;
    // Init sets id, which the label below uses to look up the saved count, so it has to run first.
    // With 2 of 3 ads watched the label reads "2/3".
    Init(skin, std::move(controller), container);
    if (conditionWatch)
        conditionWatch->text =
            std::to_string(SaveData::GetPremiumSkinAds(id)) + "/" + std::to_string(condition);
}

void ItemPremium::ShowFace(Face f) {
    ShopItem::ShowFace(f);
    if (objLock) objLock->SetActive(f == Face::Locked);
    if (objUnlock) objUnlock->SetActive(f != Face::Locked);
}

void ItemPremium::WatchToGet() {
    nb::PlayerPrefs::SetInt(SaveKeys::Skin, id);
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        Debug::LogError("ItemPremium: no ads manager in the scene; no video can be offered");
        return;
    }
    Ref<ItemPremium> self(this);
    ads->ShowRewarded(
        [self] {
            if (self) self->ItemPremiumGET();
        },
        {"PremiumItem"});
}

void ItemPremium::ItemPremiumGET() {
    const int skinId = nb::PlayerPrefs::GetInt(SaveKeys::Skin, 0);
    const int count = SaveData::GetPremiumSkinAds(skinId) + 1;
    SaveData::SetPremiumSkinAds(skinId, count);
    // With condition 3 and 2 ads saved, count is 3 here and the skin is bought and worn; with 1
    // saved, only the count moves on.
    if (count >= condition) {
        SaveData::BuySkin(skinId);
        SaveData::SetCurrentSkin(skinId);
    }
    if (container_) container_->InitShop();
}
