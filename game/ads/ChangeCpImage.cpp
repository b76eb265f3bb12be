/*
 * Each turn of the cycle is a routine that waits, swaps the sprite and starts its successor
 * through Recursive, so the sprite count is checked again before every turn.
 */
#include "game/ads/ChangeCpImage.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/device/UrlLauncher.h"

void ChangeCpImage::Fields(FieldVisitor& v) {
    v("MainImage", MainImage);
    v("Images", Images);
    v("PromotedGameUrl", PromotedGameUrl);
}

void ChangeCpImage::OnEnable() {
    Recursive();
}

void ChangeCpImage::Recursive() {
    if (Images.size() < 3) {
        Debug::LogError("ChangeCpImage needs three sprites, it has " + std::to_string(Images.size()));
        return;
    }
    StartRoutine(IECycle());
}

Routine ChangeCpImage::IECycle() {
    co_await WaitForSeconds{2.0f};
    if (MainImage) MainImage->sprite = Images[i];
    // The reset and the increment together turn 2 into 1, keeping i a valid index.
    if (i == 2) i = 0;
    ++i;
    Recursive();
}

void ChangeCpImage::CpAd() {
    if (!PromotedGameUrl.empty()) nb::UrlLauncher::OpenURL(PromotedGameUrl);
}
