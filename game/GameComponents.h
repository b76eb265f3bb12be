// Adds every engine and game component type to the component registry; the program calls
// it once at start-up, before any prefab loads. Safe to call more than once.
#pragma once

void RegisterGameComponents();
