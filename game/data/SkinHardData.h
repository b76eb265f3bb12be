// The skin catalogue, an authored asset at "Data/SkinData". Entry n of skinDatas has id n, and
// skins / animators hold the in-level character's picture and motion for every id; skin 0 is
// the starting skin.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "game/data/SkinsData.h"

class SkinHardData : public nb::ScriptableObject {
public:
    static constexpr const char* kPath = "Data/SkinData";

    std::vector<SkinsData> skinDatas;
    std::vector<nb::AssetRef<nb::Sprite>> skins;
    std::vector<nb::AssetRef<nb::AnimatorController>> animators;

    void Fields(nb::FieldVisitor& v) override {
        v("skinDatas", skinDatas);
        v("skins", skins);
        v("animators", animators);
    }

    // The entry at position `id`, or null for an id outside the catalogue.
    const SkinsData* At(int id) const;
    // What breaks the catalogue's invariants (ids in order, a picture and a motion per id,
    // skin 0 present); empty when it is sound.
    std::vector<std::string> Problems() const;
};

// The weighted skin draw shared by the shop, the gift box and the prize box. With the weights
// of a pool and r in 0..sum-1, the result is the first position k whose running sum S before it
// satisfies S < r < S + w(k), both strict; when none does (r is 0 or a running sum) it is 0.
// So a skin of weight w wins w - 1 values of r and the first one also wins every boundary.
int WeightedSkinDraw(const std::vector<int>& weights, int r);
// Draws r uniformly from 0 to sum - 1 (0 for a pool without weight) and applies the draw.
// Returns -1 for an empty pool.
int WeightedSkinDraw(const std::vector<int>& weights);
