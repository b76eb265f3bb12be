// The rating check that follows a collect leading home.
#include <gtest/gtest.h>

#include "game/screens/ResultPanel/ResultPanel.h"

TEST(ResultPanelRating, FollowsLevelTenOnceThenEveryCollectFromTwentyWins) {
    struct Case {
        int currentLevel, countShowRate, countWinRate;
        bool show;
    } cases[] = {
        {9, 0, 0, true},    // level 10, never shown
        {9, 1, 0, false},   // level 10 again after it was shown once
        {8, 0, 50, false},  // wins are only counted once the popup was shown
        {3, 1, 19, false}, {3, 1, 20, true}, {30, 2, 45, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultPanel::ShouldShowRate(c.currentLevel, c.countShowRate, c.countWinRate), c.show)
            << c.currentLevel << " " << c.countShowRate << " " << c.countWinRate;
}
