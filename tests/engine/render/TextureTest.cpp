#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/render/Texture.h"
#include "tests/engine/LogCapture.h"
#include "tests/engine/render/RenderTestSupport.h"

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

// Image data that does not decode (a sound header over garbage) gives a blank texture of the
// header's size and one log line, not a crash or a texture of the wrong size.
TEST(TextureTest, ImageDataThatDoesNotDecodeDrawsBlankWithALogLine) {
    fs::path file = fs::temp_directory_path() / ("nb_texture_bad_" + std::to_string(::getpid()) + ".png");
    std::ofstream(file, std::ios::binary) << HeaderOnlyPng(4, 4) + std::string("\0\0\0\x10IDAT", 8) +
                                                 std::string(16, '\x5a') + std::string(4, '\0');
    LogCapture log;
    auto t = Texture::LoadFile(file.string());
    ASSERT_TRUE(t);
    const std::vector<uint8_t>& px = std::as_const(*t).pixels();
    EXPECT_EQ(px, std::vector<uint8_t>(4 * 4 * 4, 0));
    EXPECT_EQ(log.Count("cannot decode image"), 1);
    fs::remove(file);
}

// A loaded image lets go of its CPU pixels once the GPU has them and decodes its file again
// when they are read; an image written to keeps what was written.
class TextureUploadTest : public test::GLTest {
protected:
    void SetUp() override {
        test::GLTest::SetUp();
        file_ = fs::temp_directory_path() / ("nb_texture_up_" + std::to_string(::getpid()) + ".png");
        // 2x2 straight alpha: opaque red, half-transparent green, clear, opaque white.
        const uint8_t rgba[16] = {255, 0, 0, 255, 0, 200, 0, 128, 9, 9, 9, 0, 255, 255, 255, 255};
        ASSERT_TRUE(stbi_write_png(file_.c_str(), 2, 2, 4, rgba, 8));
    }
    void TearDown() override {
        fs::remove(file_);
        test::GLTest::TearDown();
    }
    fs::path file_;
};

TEST_F(TextureUploadTest, UploadDropsTheCopyAndReadingDecodesTheFileAgain) {
    auto t = Texture::LoadFile(file_.string());
    ASSERT_TRUE(t);
    const std::vector<uint8_t> decoded = std::as_const(*t).pixels();
    const std::vector<uint8_t> premultiplied = {255, 0, 0, 255, 0,   100, 0,   128,
                                                0,   0, 0, 0,   255, 255, 255, 255};
    EXPECT_EQ(decoded, premultiplied);
    EXPECT_NE(t->Bind(), 0u);
    EXPECT_EQ(std::as_const(*t).pixels(), decoded) << "read back from the file after the upload";
    EXPECT_NE(t->Bind(), 0u);
    // A new GL context needs the pixels again: they come from the file once more.
    Renderer::Shutdown();
    std::string why;
    ASSERT_TRUE(Renderer::Init(false, &why)) << why;
    EXPECT_NE(t->Bind(), 0u);
    // A read brings the copy back; letting go of it again means the next read needs the file.
    EXPECT_EQ(std::as_const(*t).pixels(), decoded);
    t->DropCpuCopy();
    // With the file gone the copy cannot come back: blank, said once, and no crash.
    fs::remove(file_);
    LogCapture log;
    EXPECT_EQ(std::as_const(*t).pixels(), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(log.Count("cannot be read again"), 1);
}

TEST_F(TextureUploadTest, AnImageWrittenToKeepsItsPixelsThroughUploads) {
    auto t = Texture::LoadFile(file_.string());
    ASSERT_TRUE(t);
    t->pixels()[0] = 7;
    t->MarkDirty();
    EXPECT_NE(t->Bind(), 0u);
    t->DropCpuCopy();  // the file is no longer its source: nothing to drop
    fs::remove(file_);
    LogCapture log;
    EXPECT_EQ(std::as_const(*t).pixels()[0], 7);
    EXPECT_NE(t->Bind(), 0u);
    EXPECT_EQ(log.lines.size(), 0u);
}

}  // namespace
