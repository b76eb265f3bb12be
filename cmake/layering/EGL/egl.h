// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include EGL/egl.h: use engine/render"
