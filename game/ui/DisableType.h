// How a ButtonExplorer looks while disabled.
#pragma once

enum class DisableType { NONE = 0, COLOR = 1, MASK = 2 };
