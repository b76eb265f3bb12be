// The player's skin ownership record, stored as compact JSON under "SD":
// {"cs":<worn id>,"lss":[<owned ids in the order obtained>],"listAdsWatch":[]}.
// Invariant: the worn skin is always owned.
#pragma once

#include <string>
#include <vector>

class SkinSoftData {
public:
    explicit SkinSoftData(int skinId = 0);

    // Reads a stored record. `skinCount` is the catalogue's size: owned ids outside 0..count-1
    // are dropped. A record of the wrong shape (not an object, "cs" or "lss" missing or not
    // integers, duplicates, a worn skin it does not own, ids outside the catalogue) is repaired
    // and *wellFormed is set false; a repair keeps only skins the record owned, and when the
    // worn one is not among them the starter (skin 0) is worn. Throws std::exception when the
    // text is not JSON at all.
    static SkinSoftData FromJson(const std::string& text, int skinCount, bool* wellFormed = nullptr);
    std::string ToJson() const;

    int CS() const { return cs; }
    const std::vector<int>& listSkins() const { return lss; }

    bool SkinOwned(int skinId) const;
    // Adds the skin and saves; false (nothing written) when already owned. Does not wear it.
    bool BuySkin(int skinId);
    int GetCurrentSkin() const { return cs; }
    // Wears an owned skin, takes its effect and saves; false (nothing changes) when not owned.
    bool SetCurrentSkin(int skinId);

private:
    int cs = 0;
    std::vector<int> lss;
    std::vector<int> listAdsWatch;  // always written empty; nothing reads it
};
