#include "game/core/Poolable.h"
