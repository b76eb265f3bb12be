/*
 * Sound starts out running and at full volume for every source.
 */
#include "engine/audio/AudioListener.h"

namespace nb {

bool AudioListener::pause = false;
float AudioListener::volume = 1.0f;

}  // namespace nb
