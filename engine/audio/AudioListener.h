// The ear of the scene. Its two static settings act on every sound at once:
// `pause` holds all playback (positions stop advancing) and `volume` scales all output.
// Changes take effect at the start of the next frame and whenever a sound starts.
#pragma once

#include "engine/scene/Component.h"

namespace nb {

class AudioListener : public Behaviour {
    NB_COMPONENT(AudioListener)
public:
    static bool pause;
    static float volume;  // 0..1
};

}  // namespace nb
