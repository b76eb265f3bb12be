// An off-screen colour target a camera can draw into (the fog's view mask is a
// single-channel one at half the screen's resolution). Without a GL context (headless)
// Create() only records the size and format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nb {

enum class RenderTextureFormat { R8, RGBA8 };

class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 0,
                  RenderTextureFormat format = RenderTextureFormat::RGBA8);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    RenderTextureFormat format() const { return format_; }

    // Allocates the GPU storage; true in headless runs too (there is nothing to allocate).
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    // Renderer-internal: binds the framebuffer (creating it if needed); the colour texture's GL name.
    bool BindTarget();
    unsigned colorTexture() const { return tex_; }
    // Reads the colour back (R8: one byte per pixel; RGBA8: four), rows bottom-up as GL stores them.
    std::vector<uint8_t> ReadPixels();

private:
    void FreeGL();
    int width_, height_;
    RenderTextureFormat format_;
    bool created_ = false;
    unsigned fbo_ = 0, tex_ = 0;
    uint64_t glGeneration_ = 0;
};

}  // namespace nb
