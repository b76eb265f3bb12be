// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include GLES3/gl3.h: use engine/render"
