#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Texture.h"
#include "tests/engine/LogCapture.h"

using namespace nb;
namespace fs = std::filesystem;

namespace {

// A PNG that is only its signature and header: the header claims the size, no pixel data
// follows. Enough for the loader to learn the size it would have to allocate.
std::string HeaderOnlyPng(uint32_t width, uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<char>((v >> s) & 0xff));
    };
    be32(13);
    png += "IHDR";
    be32(width);
    be32(height);
    png += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    be32(0);                                        // CRC (not checked by the reader)
    return png;
}

// A header that claims more than a texture can hold, or a chunk longer than its file, is
// refused before anything the size of the claim is allocated, whether pixels are decoded or
// only the size is read.
TEST(TextureTest, OversizedImagesAndOverlongChunksAreRefusedInEveryMode) {
    fs::path file = fs::temp_directory_path() / ("nb_texture_" + std::to_string(::getpid()) + ".png");
    struct Case {
        uint32_t w, h;
        bool refused;
    };
    for (Case c : {Case{Texture::kMaxSide + 1, 4, true}, Case{4, 60000, true}, Case{9000, 9000, true},
                   Case{Texture::kMaxSide, 2, false}}) {
        std::ofstream(file, std::ios::binary) << HeaderOnlyPng(c.w, c.h);
        for (bool decode : {true, false}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                         (decode ? " decoded" : " size only"));
            Texture::SetDecodePixels(decode);
            LogCapture log;
            auto t = Texture::LoadFile(file.string());
            EXPECT_EQ(log.Count("larger than the 8192 pixels a side"), c.refused ? 1 : 0);
            if (c.refused) {
                EXPECT_FALSE(t);
            }
            // Within the limit the size is read; decoding then fails on the missing data.
            if (!c.refused && !decode) {
                ASSERT_TRUE(t);
                EXPECT_EQ(t->width(), static_cast<int>(c.w));
            }
        }
    }
    // A data chunk that claims 2 GB in a file of a few dozen bytes.
    std::string png = HeaderOnlyPng(4, 4) + std::string("\x7f\xff\xff\xf0IDAT", 8) + std::string(16, '\0');
    std::ofstream(file, std::ios::binary) << png;
    for (bool decode : {true, false}) {
        Texture::SetDecodePixels(decode);
        LogCapture log;
        EXPECT_FALSE(Texture::LoadFile(file.string()));
        EXPECT_EQ(log.Count("a chunk is longer than the file"), 1);
    }
    Texture::SetDecodePixels(true);
    fs::remove(file);
}

}  // namespace
