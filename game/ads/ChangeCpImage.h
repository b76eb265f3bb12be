// The cross-promotion banner: cycles its three sprites every 2 s (0, 1, 2, 1, 2, ...) while
// active, and opens the promoted game's store page when pressed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/Engine.h"

class ChangeCpImage : public nb::Behaviour {
    NB_COMPONENT(ChangeCpImage)
public:
    nb::Ref<nb::Image> MainImage;
    std::vector<nb::AssetRef<nb::Sprite>> Images;
    std::string PromotedGameUrl;
    int i = 0;

    void Fields(nb::FieldVisitor& v) override;
    void OnEnable() override;
    void Recursive();
    void CpAd();

private:
    nb::Routine IECycle();
};
