// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include SDL2/SDL_mixer.h: use engine/audio"
