// An RGBA8 image kept in memory and uploaded to the GPU the first time it is drawn,
// so textures can be created before the window opens and in headless runs (where
// they are never uploaded). Pixels are stored top row first, premultiplied by alpha.
#pragma once

#include <cstdint>
#include <memory>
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
    // kMaxSide a side. With decoding off
    // only the size is read and pixels() stays empty.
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

    // Premultiplied RGBA, top row first. Writers call MarkDirty() so the GPU copy refreshes.
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void Resize(int width, int height);
    void MarkDirty() { dirty_ = true; }

    // GL name, uploading first if needed; 0 without a GL context. Renderer-internal.
    unsigned Bind();

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    unsigned glId_ = 0;
    uint64_t glGeneration_ = 0;
    bool dirty_ = true;
    TextureWrap uploadedWrap_ = TextureWrap::Clamp;
};

}  // namespace nb
