/*
 * Looks up the gift for a won level in the two level lists, wrapping levels past the end.
 */
#include "game/data/GiftData.h"

#include <algorithm>

namespace {
bool Listed(const std::vector<int>& levels, int level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}
}  // namespace

int GiftData::LastListedLevel() const {
    int last = 0;
    for (int l : levelGiftSkin) last = std::max(last, l);
    for (int l : levelGiftGems) last = std::max(last, l);
    return last;
}

GiftKind GiftData::GiftFor(int level) const {
    // With 50 the highest, level 63 becomes 41 + 12 % 10 = 43. If the highest is below 10, nothing
    // is folded and later levels give None.
    const int last = LastListedLevel();
    // Levels are endless; fold one past the catalogue onto the last authored ten.
    if (last >= kCycle && level > last) level = last - kCycle + 1 + (level - last - 1) % kCycle;
    if (Listed(levelGiftSkin, level)) return GiftKind::Skin;
    if (Listed(levelGiftGems, level)) return GiftKind::Gems;
    return GiftKind::None;
}
