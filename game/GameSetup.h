// Everything the game tells the engine before anything loads: its component types, its
// layers, its floors and walls (for physics and the navigation bake) and its command-line
// options. The program and every game test binary call it once at start-up; calling it
// again changes nothing.
#pragma once

void RegisterGame();
