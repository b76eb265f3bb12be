// An RGBA8 image kept in memory and uploaded to the GPU the first time it is drawn,
// so textures can be created before the window opens and in headless runs (where
// they are never uploaded). Pixels are stored top row first, premultiplied by alpha.
// An image loaded from a file and never written to drops its CPU copy once the GPU holds
// it (the GPU copy is what draws); reading pixels() later decodes the file again.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nb {

enum class TextureWrap { Clamp, Repeat };
enum class TextureFilter { Bilinear, Point };

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Straight-alpha RGBA rows, top row first (as image files store them).
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba,
                                               const std::string& name = {});
    // The largest side a loaded image may have (what phones' GPUs take as one texture).
    static constexpr int kMaxSide = 8192;
    // A PNG file by full path; null (with a log line) when unreadable or larger than
    // kMaxSide a side. The pixels decode on a worker thread; image data that turns out not
    // to decode logs a line and draws blank. With decoding off only the size is read and
    // pixels() stays empty.
    static std::shared_ptr<Texture> LoadFile(const std::string& file);
    // On by default; headless runs, which draw nothing, switch it off.
    static void SetDecodePixels(bool on);
    // Resource path "art/tiles" -> content/art/tiles.png; used by Resources::Load<Texture>.
    static std::shared_ptr<void> LoadFromResources(const std::string& path);
    // A shared 4x4 opaque white texture (untextured quads and meshes draw with it).
    static const std::shared_ptr<Texture>& White();

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    TextureWrap wrap = TextureWrap::Clamp;
    TextureFilter filter = TextureFilter::Bilinear;

    // Premultiplied RGBA (or coverage, see below), top row first. Writers call MarkDirty() so the GPU copy
    // refreshes; a texture handed out for writing keeps its CPU copy for good.
    std::vector<uint8_t>& pixels();
    const std::vector<uint8_t>& pixels() const;
    void Resize(int width, int height);
    void MarkDirty() { dirty_ = true; }
    // Frees a file-backed texture's CPU copy again once the GPU holds it unchanged (after a
    // read of pixels() brought it back); pixels() decodes the file anew when asked.
    void DropCpuCopy() const;
    // Glyph atlases hold only coverage: one byte a texel, standing for premultiplied white at
    // that coverage (v, v, v, v). The GPU copy is one channel too, sampled into all four, so it
    // draws exactly as that RGBA image would.
    // Set before the first Resize; pixels() then holds width * height bytes.
    void SetCoverageOnly() { coverageOnly_ = true; }
    bool coverageOnly() const { return coverageOnly_; }

    // GL name, uploading first if needed; 0 without a GL context. Renderer-internal.
    unsigned Bind();

private:
    // Takes the worker's decode once it is done (waiting for it if need be).
    void Settle() const;
    // Decodes the source file into pixels_ again (after the GPU upload dropped them).
    void Redecode() const;

    int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    // The file the pixels came from, while they are its unmodified decode (empty otherwise).
    std::string sourceFile_;
    mutable bool dropped_ = false;  // pixels_ freed after upload; sourceFile_ brings them back
    mutable std::future<std::optional<std::vector<uint8_t>>> pending_;  // the decode of a loaded file
    unsigned glId_ = 0;
    uint64_t glGeneration_ = 0;
    bool dirty_ = true;
    bool coverageOnly_ = false;
    TextureWrap uploadedWrap_ = TextureWrap::Clamp;
};

}  // namespace nb
