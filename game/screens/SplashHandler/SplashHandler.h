// The splash step: the logo shows for a second of game time while the main scene's assets
// are read into the resource store (the progress bar follows both), then the main scene
// loads. A privacy-policy page that waits for the player's answer holds the hand-over.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Engine.h"

class SplashPopup;

class SplashHandler : public Behaviour {
    NB_COMPONENT(SplashHandler)
public:
    static constexpr float kSplashTime = 1.0f;  // seconds of game time
    static constexpr const char* kNextScene = "GameScene";
    static constexpr double kWarmBudget = 0.008;  // seconds of asset reading per frame

    Ref<Image> progressFill;      // a filled image, 0..1
    Ref<TextLabel> progressText;  // "LOADING 40%"
    Ref<SplashPopup> policy;      // optional
    // Resources the main scene needs that its file does not name (the first screens' templates).
    std::vector<std::string> preload;

    void Fields(FieldVisitor& v) override;
    void Start() override;

    // 0..1: the smaller of the time shown and the share of assets read.
    float progress() const { return progress_; }
    // The assets the main scene will read, in reading order: its file, the templates it and
    // `preload` name (and the ones those name), their sprites and sounds.
    static std::vector<std::string> AssetsOf(const std::string& scene, const std::vector<std::string>& extra);

private:
    Routine IESplash();
    void ShowProgress(float p);
    float progress_ = 0;
};
