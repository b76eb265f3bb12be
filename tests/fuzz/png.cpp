// PNG assets, as the texture loader reads them from the content folder.
#include "FuzzSupport.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    auto texture = nb::Texture::LoadFile(fuzz::WriteScratch("input.png", data, size));
    // A decoded image is whole: as many pixels as its size says.
    if (texture && texture->pixels().size() != static_cast<size_t>(texture->width()) * texture->height() * 4)
        std::abort();
    return 0;
}
