// One call that puts every stand-in service back to its start: settings to the defaults over
// `dataDir`, no ads, no banners, no pending callbacks, analytics off and forgotten, and the
// workers on the engine's clock. Tests call it in their set-up; Reset waits for running
// callbacks to finish.
#pragma once

#include <string>

namespace nb {

class StandInServices {
public:
    static void Reset(const std::string& dataDir);
};

}  // namespace nb
