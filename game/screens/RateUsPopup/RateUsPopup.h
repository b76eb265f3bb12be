// The rating prompt: five star controls (named "1" to "5"). Five stars thank the player and open
// the game's store page; fewer show the low-rating page. Every showing is counted in
// "counShowRate"; the answer is remembered only in "HasRate".
#pragma once

#include <string>
#include <vector>

#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

class RateUsPopup : public Panel {
    NB_COMPONENT(RateUsPopup)
public:
    static constexpr float kLowPageDelay = 0.5f;  // seconds from the rating to the low-rating page
    static constexpr float kStoreDelay = 0.75f;   // seconds from five stars to the store page

    Ref<RippleButton> closeButton;
    Ref<RippleButton> laterButton;
    std::vector<Ref<GameObject>> stars;          // the filled star images, in order
    std::vector<Ref<RippleButton>> starButtons;  // the controls, each named with its value
    Ref<GameObject> popupLowRate;
    Ref<GameObject> mainRate;
    int starCount = 0;
    std::string link;  // the store's details page of this game

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;

    void InitRate();
    // The star control just pressed; a name that is not a whole number is refused.
    void ButtonStarClicked(const GameObject* pressed);
    void RateLater();
    void buttonClose();

private:
    bool answered_ = false;  // one rating per showing: a second press while its delay runs is ignored
};
