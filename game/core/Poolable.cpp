#include "game/core/Poolable.h"

NB_REGISTER_COMPONENT(Poolable);
