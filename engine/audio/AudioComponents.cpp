// One line per component type of this module; a type missing here cannot be named by a prefab.
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/CoreComponents.h"

namespace nb {

void RegisterAudioComponents() {
    RegisterCoreComponents();
    ComponentRegistry::Add<AudioListener>();
    ComponentRegistry::Add<AudioSource>();
}

}  // namespace nb
