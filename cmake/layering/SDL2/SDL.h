// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include SDL2/SDL.h: use engine/app, engine/render or engine/audio"
