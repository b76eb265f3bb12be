#include "game/core/EventDestroyListener.h"

NB_REGISTER_COMPONENT(EventDestroyListener);
