/*
 * Fills the component registry by running the core, physics, audio and UI registrations in turn,
 * core first.
 */
#include "engine/app/EngineComponents.h"

#include "engine/audio/AudioComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/CoreComponents.h"
#include "engine/ui/UiComponents.h"

namespace nb {

void RegisterEngineComponents() {
    RegisterCoreComponents();
    RegisterPhysicsComponents();
    RegisterAudioComponents();
    RegisterUiComponents();
}

}  // namespace nb
