// One entry of the skin catalogue ("Data/SkinData"): entry n has id n.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/render/Sprite.h"
#include "game/data/EffectType.h"
#include "game/data/SkinType.h"

struct SkinsData {
    int id = 0;
    nb::AssetRef<nb::Sprite> icon;  // the skin's picture in the shop, gift box and prize box
    ::SkinType skinType = ::SkinType::Regular;
    ::EffectType effectType = ::EffectType::Standard;
    int valueEffect = 0;   // percent, shown as "+<value>%"
    int valuePercent = 0;  // weight in the weighted draws
    int conditionAds = 0;  // Premium: rewarded ads to watch to unlock it

    void Fields(nb::FieldVisitor& v) {
        v("id", id);
        v("icon", icon);
        v("skinType", skinType);
        v("effectType", effectType);
        v("valueEffect", valueEffect);
        v("valuePercent", valuePercent);
        v("conditionAds", conditionAds);
    }
};
