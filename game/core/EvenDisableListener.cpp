#include "game/core/EvenDisableListener.h"
