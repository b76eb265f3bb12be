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
