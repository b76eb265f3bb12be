// The desktop stand-in for the phone's settings: settings.json in the data folder.
#include <string>

#include "FuzzSupport.h"
#include "engine/device/DeviceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nb::Debug::SetEchoToStderr(false);
    nb::DeviceSettings out;
    nb::DeviceSettings::Parse(std::string(reinterpret_cast<const char*>(data), size), "settings.json", out);
    return 0;
}
