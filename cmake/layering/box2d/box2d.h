// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include box2d/box2d.h: use engine/physics"
