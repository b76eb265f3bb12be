#pragma once

namespace nb {

class SystemInfo {
public:
    // Physical memory of the device in MB.
    static int systemMemorySize();
};

}  // namespace nb
