// Everything the game code stands on, and the one place where the engine's names enter the
// game. Convention: the game is an application, not a library, so game code (headers and
// sources) uses the engine's names unqualified through the using-directive below, and no
// other header has a using-directive. Engine headers never rely on it: engine code is in
// namespace nb and qualifies nothing from the game. A game header includes this file (or the
// engine headers it needs and this file) rather than adding `using namespace` of its own.
// Component types are registered in game/GameComponents.cpp, a line per type.
// The asset headers (FieldVisitor, Prefab, Resources) bring the JSON library with them, so they
// are not part of this prelude: a source includes the ones it uses.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace nb {
class Prefab;  // engine/assets/Prefab.h; components hold AssetRef<Prefab> without needing its body
}  // namespace nb

using namespace nb;
