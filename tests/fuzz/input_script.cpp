// `--input` scripts: one JSON event per line.
#include <string>

#include "FuzzSupport.h"
#include "engine/app/InputScript.h"

// A rejected script must explain itself: if Parse returns false with an empty error, the abort
// makes the fuzzer report that input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nb::Debug::SetEchoToStderr(false);
    nb::InputScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), error) && error.empty())
        std::abort();
    return 0;
}
