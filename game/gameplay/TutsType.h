// What a tutorial step asks of the player.
#pragma once

enum class TutsType { KillEnemy = 0, GoToArea = 1 };
