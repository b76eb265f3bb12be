// Adds audio sources and the listener to the component registry. Safe to call more than once.
#pragma once

namespace nb {

void RegisterAudioComponents();

}  // namespace nb
