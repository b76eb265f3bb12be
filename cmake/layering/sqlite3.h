// Shadows the platform header of the same name for game code (see CMakeLists.txt).
#error "game code does not include sqlite3.h: use engine/prefs"
