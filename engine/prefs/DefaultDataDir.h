#pragma once

#include <string>

namespace nb {

// The desktop data folder: $XDG_DATA_HOME/nightblade, else ~/.local/share/nightblade.
// An XDG_DATA_HOME that is empty or relative is ignored, as the XDG base directory rules ask.
// Without any home folder it falls back to nightblade-data in the working folder, so the game
// can still start.
std::string DefaultDataDir();

}  // namespace nb
