#include "game/core/EvenDisableListener.h"

NB_REGISTER_COMPONENT(EvenDisableListener);
