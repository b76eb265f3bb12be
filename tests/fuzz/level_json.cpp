// Level and prefab JSON: loaded, instantiated and checked as the validator checks a level.
#include "FuzzSupport.h"
#include "engine/nav/NavMesh.h"
#include "game/tools/LevelValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    fuzz::SearchScratch();
    fuzz::WriteScratch("Levels/Level_901.json", data, size);
    nb::Resources::ClearCache();
    auto failures = LevelValidator::ValidateLevel("Levels/Level_901");
    for (const auto& f : failures)
        if (f.message.empty()) std::abort();  // every failure says what is wrong
    nb::World::Reset();
    return 0;
}
