// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include GLES2/gl2.h: use engine/render"
