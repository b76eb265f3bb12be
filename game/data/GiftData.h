// The gift catalogue ("Data/GiftData"): which won levels open the gift box, in on-screen
// level numbers (counted from 1). A level listed in both lists gives the skin gift.
#pragma once

#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Resources.h"

enum class GiftKind { None = 0, Gems = 1, Skin = 2 };

class GiftData : public nb::ScriptableObject {
public:
    static constexpr const char* kPath = "Data/GiftData";
    // Levels go on past the catalogue: after the highest listed level the gifts of the last
    // kCycle levels up to it repeat (with 50 the highest: 51 gives what 41 gives, 60 what 50 does).
    static constexpr int kCycle = 10;

    std::vector<int> levelGiftSkin;
    std::vector<int> levelGiftGems;

    const std::vector<int>& LevelGiftSkin() const { return levelGiftSkin; }
    const std::vector<int>& LevelGiftGems() const { return levelGiftGems; }

    void Fields(nb::FieldVisitor& v) override {
        v("levelGiftSkin", levelGiftSkin);
        v("levelGiftGems", levelGiftGems);
    }

    // The gift of won level `level` (on-screen number): skin over gems over nothing.
    GiftKind GiftFor(int level) const;
    // The highest level either list names; 0 for an empty catalogue.
    int LastListedLevel() const;
};
