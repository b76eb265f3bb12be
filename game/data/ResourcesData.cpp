/*
 * Hands out the two catalogues through the cache, and logs the skin catalogue's problems when it
 * is loaded.
 */
#include "game/data/ResourcesData.h"

std::shared_ptr<SkinHardData> ResourcesData::Skin() {
    // Read before Cached fills the slot, so the problems are logged once per load, not on each
    // call.
    const bool first = !skin_;
    auto catalogue = Cached(skin_, SkinHardData::kPath);
    if (first && catalogue)
        for (const std::string& p : catalogue->Problems())
            Debug::LogError(std::string(SkinHardData::kPath) + ": " + p);
    return catalogue;
}

std::shared_ptr<SkinHardData> ResourcesData::SkinCatalogue() {
    ResourcesData* r = Instance();
    return r ? r->Skin() : nullptr;
}

std::shared_ptr<GiftData> ResourcesData::GifData() {
    return Cached(gift_, GiftData::kPath);
}

std::shared_ptr<GiftData> ResourcesData::GiftCatalogue() {
    ResourcesData* r = Instance();
    return r ? r->GifData() : nullptr;
}
