// How a skin is obtained: bought in the shop's random unlock with gems (Regular), unlocked by
// watching rewarded ads (Premium), or won in the prize box (PrizeRoom).
#pragma once

enum class SkinType { Regular = 0, Premium = 1, PrizeRoom = 2 };
