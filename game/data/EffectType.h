// Kind of a skin's effect on the character in play.
#pragma once

enum class EffectType { Standard = 0, Speed = 1, Health = 2 };
