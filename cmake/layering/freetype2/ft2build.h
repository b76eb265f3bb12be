// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include freetype2/ft2build.h: use engine/render"
