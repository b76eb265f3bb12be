/*
 * Checks the authored skin catalogue and picks a skin by weight. Problems gathers what it finds
 * instead of stopping at the first entry, and changes nothing, so the caller decides what to do
 * with the list. The one-argument WeightedSkinDraw rolls r and hands it to the two-argument one,
 * which is deterministic.
 */
#include "game/data/SkinHardData.h"

const SkinsData* SkinHardData::At(int id) const {
    if (id < 0 || id >= static_cast<int>(skinDatas.size())) return nullptr;
    return &skinDatas[static_cast<size_t>(id)];
}

std::vector<std::string> SkinHardData::Problems() const {
    std::vector<std::string> out;
    if (skinDatas.empty()) out.push_back("the catalogue has no skin 0");
    for (size_t i = 0; i < skinDatas.size(); ++i) {
        const SkinsData& s = skinDatas[i];
        const std::string at = "skinDatas/" + std::to_string(i);
        if (s.id != static_cast<int>(i))
            out.push_back(at + ": id " + std::to_string(s.id) + " at position " + std::to_string(i));
        if (!s.icon) out.push_back(at + ": no icon");
        if (s.valuePercent < 0) out.push_back(at + ": negative weight");
        if (s.skinType == SkinType::Premium && s.conditionAds < 1)
            out.push_back(at + ": a premium skin needs at least one ad");
        if (s.effectType == EffectType::Standard && s.valueEffect != 0)
            out.push_back(at + ": a standard skin has an effect value");
    }
    if (skins.size() < skinDatas.size()) out.push_back("skins: a picture is missing for some ids");
    if (animators.size() < skinDatas.size()) out.push_back("animators: a motion is missing for some ids");
    for (size_t i = 0; i < skins.size(); ++i)
        if (!skins[i]) out.push_back("skins/" + std::to_string(i) + ": not found");
    for (size_t i = 0; i < animators.size(); ++i)
        if (!animators[i]) out.push_back("animators/" + std::to_string(i) + ": not found");
    return out;
}

// With weights 3 and 2, r = 1 and 2 fall inside the first span and r = 4 inside the second; r = 0
// and 3 match no span and fall through to position 0.
int WeightedSkinDraw(const std::vector<int>& weights, int r) {
    int s = 0;
    for (size_t k = 0; k < weights.size(); ++k) {
        if (s < r && r < s + weights[k]) return static_cast<int>(k);
        s += weights[k];
    }
    return 0;
}

int WeightedSkinDraw(const std::vector<int>& weights) {
    // Callers must test for -1 before using the result as an index.
    if (weights.empty()) return -1;
    int total = 0;
    for (int w : weights) total += w;
    const int r = total > 0 ? nb::Random::Range(0, total) : 0;
    return WeightedSkinDraw(weights, r);
}
