// The HUD keeps its buttons and texts clear of a notch, rounded corners or a gesture bar.
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/gameplay/GameController.h"
#include "tests/game/GameFixture.h"

namespace {

class SafeAreaTest : public nbtest::GameFixture {
protected:
    void TearDown() override {
        nb::Screen::safeInsets = {};
        GameFixture::TearDown();
    }
    nb::Rect HomeButtonAt(int w, int h, nb::Screen::Insets insets) {
        nb::Screen::width = w;
        nb::Screen::height = h;
        nb::Screen::safeInsets = insets;
        Frames(2);
        nb::GameObject* b = nb::UIQuery::Find("IngamePanel/homeButton");
        if (!b) {
            ADD_FAILURE() << "no home button on the HUD";
            return {};
        }
        return b->GetComponent<nb::RectTransform>()->GetWorldRect();
    }
};

TEST_F(SafeAreaTest, HudHomeButtonMovesClearOfTheInsets) {
    LoadGameScene();
    Seconds(0.2f);
    GameController::Instance()->SetCurrentLevel(4);
    EventDispatcher::Instance()->Dispatch(EventKey::StartNewGame{2, false});
    Frames(1);

    // A tall phone with a notch at the top and a gesture bar at the bottom.
    const int w = 1080, h = 2340;
    nb::Rect plain = HomeButtonAt(w, h, {});
    ASSERT_GT(plain.width, 0);
    const int notch = static_cast<int>(h - (plain.y + plain.height)) + 60;  // deeper than the button's margin
    nb::Rect safe = HomeButtonAt(w, h, {40, notch, 40, 90});
    EXPECT_LE(safe.y + safe.height, h - notch + 0.5f) << "the button reaches under the notch";
    EXPECT_GE(safe.x, 40 - 0.5f) << "the button reaches under the rounded corner";
    EXPECT_LT(safe.y + safe.height, plain.y + plain.height) << "the inset moved nothing";
    EXPECT_NEAR(safe.width, plain.width, 1.0f) << "the button keeps its size";

    // Back to no insets: back where it was.
    nb::Rect again = HomeButtonAt(w, h, {});
    EXPECT_NEAR(again.y, plain.y, 0.5f);
}

}  // namespace
