// WAV assets, as the audio clip loader reads them from the content folder.
#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    fuzz::SearchScratch();
    fuzz::WriteScratch("audio/fuzz_input.wav", data, size);
    nb::Resources::ClearCache();
    nb::AudioClip::LoadFromResources("audio/fuzz_input");
    return 0;
}

// SDL's WAV reader keeps a small allocation on some damaged files (it is SDL's, not ours);
// the engine's own tests suppress libSDL2 the same way.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\n";
}
