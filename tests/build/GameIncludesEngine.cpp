// Compiled as game code by the layering test: the control that must build.
#include "game/Engine.h"
#include "game/GameComponents.h"
