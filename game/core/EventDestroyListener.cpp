#include "game/core/EventDestroyListener.h"
