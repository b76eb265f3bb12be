/*
 * Picks the folder for saved data from the environment, then from the user database.
 */
#include "engine/prefs/DefaultDataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace nb {

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/nightblade";

    std::string home;
    const char* env = std::getenv("HOME");
    if (env && env[0] != '\0') {
        // The password entry is asked for only when HOME is unset or empty.
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0') {
        home = pw->pw_dir;
    }
    if (home.empty()) return "nightblade-data";
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // A home of "/" becomes empty so that the result starts with one slash, not two.
    if (home == "/") home.clear();
    return home + "/.local/share/nightblade";
}

}  // namespace nb
