// The one loader of the catalogue assets: each is loaded from the resource store on first use,
// kept, and loaded again when the kept copy is gone. Lives for the whole run.
#pragma once

#include <memory>

#include "engine/assets/Resources.h"
#include "game/Engine.h"
#include "game/core/SingletonFreeAlive.h"
#include "game/data/GiftData.h"
#include "game/data/SkinHardData.h"

class ResourcesData : public SingletonFreeAlive<ResourcesData> {
    NB_COMPONENT(ResourcesData)
public:
    // "Data/SkinData"; null (with the store's error line) when the asset is missing or malformed.
    std::shared_ptr<SkinHardData> Skin();

    // "Data/GiftData"; null (with the store's error line) when the asset is missing or malformed.
    std::shared_ptr<GiftData> GifData();

    // The catalogue of the running game, through the instance; null while the app quits.
    static std::shared_ptr<SkinHardData> SkinCatalogue();
    static std::shared_ptr<GiftData> GiftCatalogue();

private:
    template <class T>
    std::shared_ptr<T> Cached(std::shared_ptr<T>& slot, const char* path) {
        if (!slot) slot = Resources::Load<T>(path);
        return slot;
    }
    std::shared_ptr<SkinHardData> skin_;
    std::shared_ptr<GiftData> gift_;
};
