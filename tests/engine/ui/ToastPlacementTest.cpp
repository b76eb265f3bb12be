#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ToastOverlay.h"

using namespace nb;

namespace {

// A toast of 400 x 80 px at y = 270 on a 1080 x 1920 screen; gap above a control = 20 px.
TEST(ToastPlacement, RisesAboveThePressableControlsItWouldCoverAndNeverSinks) {
    const Rect box(340, 270, 400, 80);
    const float top = 1900;
    struct Case {
        const char* name;
        std::vector<Rect> controls;
        float expectedY;
    };
    const std::vector<Case> cases = {
        {"nothing to avoid", {}, 270},
        {"a control beside it", {Rect(0, 250, 300, 120)}, 270},
        {"a control below it", {Rect(340, 100, 400, 160)}, 270},
        {"a wide button under it", {Rect(240, 200, 600, 150)}, 370},
        // The second button sits 40 px above the first: too close for the toast, so it clears both.
        {"two stacked buttons", {Rect(240, 200, 600, 150), Rect(300, 390, 480, 150)}, 560},
        {"no room under the top", {Rect(0, 200, 1080, 1690)}, 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rect placed = ToastOverlay::KeepClear(box, c.controls, top);
        EXPECT_FLOAT_EQ(placed.y, c.expectedY);
        EXPECT_EQ(placed.x, box.x);
        EXPECT_EQ(placed.width, box.width);
        EXPECT_LE(placed.yMax(), top);
    }
}

}  // namespace
