#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/GLES.h"
#include "engine/render/Renderer.h"

namespace nb {

namespace {
bool gDecodePixels = true;

void Premultiply(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>((px[i + c] * a + 127) / 255);
    }
}
// PNG chunks declare their own length, and the decoder reserves what an image-data chunk
// declares before reading it: a damaged length would ask for gigabytes. True when every
// chunk up to the end marker lies inside the file.
bool PngChunksFit(const std::string& png) {
    size_t at = 8;  // after the signature
    // A chunk is its length and type (8 bytes), its data, and a checksum (4 bytes). A file
    // may end without the last checksum; the decoder reports that by itself.
    while (at + 8 <= png.size()) {
        auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(png[at + i])); };
        uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (length > png.size() - at - 8) return false;
        if (png.compare(at + 4, 4, "IEND") == 0) break;
        at += 12 + static_cast<size_t>(length);
    }
    return true;
}
// Straight-alpha RGBA, premultiplied; nothing when the data does not decode to w x h.
std::optional<std::vector<uint8_t>> Decode(const std::string& png, int w, int h) {
    int dw = 0, dh = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                                static_cast<int>(png.size()), &dw, &dh, &n, 4);
    if (!data) return std::nullopt;
    std::optional<std::vector<uint8_t>> px;
    if (dw == w && dh == h) {
        px.emplace(data, data + static_cast<size_t>(w) * h * 4);
        Premultiply(*px);
    }
    stbi_image_free(data);
    return px;
}
}  // namespace

Texture::~Texture() {
    if (glId_ && glGeneration_ == Renderer::glGeneration()) glDeleteTextures(1, &glId_);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba,
                                             const std::string& name) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->Resize(width, height);
    if (rgba && width > 0 && height > 0) {
        std::memcpy(t->pixels_.data(), rgba, t->pixels_.size());
        Premultiply(t->pixels_);
    }
    return t;
}

void Texture::SetDecodePixels(bool on) {
    gDecodePixels = on;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file) {
    int w = 0, h = 0, n = 0;
    std::optional<std::string> bytes = ContentFiles::Read(file);
    if (!bytes) {
        Debug::LogError("Texture: cannot read image '" + file + "'");
        return nullptr;
    }
    if (bytes->size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Debug::LogError("Texture: image '" + file + "' is too large");
        return nullptr;
    }
    // The size is read first in every mode: a header may claim any size, and the decoder
    // would allocate what it claims before finding the data short.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                               static_cast<int>(bytes->size()), &w, &h, &n)) {
        Debug::LogError("Texture: cannot read image '" + file + "': " + stbi_failure_reason());
        return nullptr;
    }
    if (!PngChunksFit(*bytes)) {
        Debug::LogError("Texture: cannot read image '" + file + "': a chunk is longer than the file");
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        Debug::LogError("Texture: image '" + file + "' is " + std::to_string(w) + "x" + std::to_string(h) +
                        ", larger than the " + std::to_string(kMaxSide) +
                        " pixels a side a texture can have");
        return nullptr;
    }
    if (!gDecodePixels) {
        // Nothing is drawn: only the size is needed (sprite rectangles, UV maths), so the
        // pixels are not decoded. This keeps headless runs small and their loads quick.
        auto t = std::make_shared<Texture>();
        t->name = file;
        t->width_ = w;
        t->height_ = h;
        return t;
    }
    // The decode runs on a worker while loading goes on; the first draw or read of the
    // pixels waits for it. Pixels decode the same wherever they are decoded.
    auto t = std::make_shared<Texture>();
    t->name = file;
    t->width_ = w;
    t->height_ = h;
    t->sourceFile_ = file;
    t->pending_ = std::async(std::launch::async, [png = std::move(*bytes), w, h] {
        // One decode at a time: a decode holds about three copies of its image at its peak.
        static std::mutex oneAtATime;
        std::lock_guard lock(oneAtATime);
        return Decode(png, w, h);
    });
    return t;
}

void Texture::Settle() const {
    if (!pending_.valid()) return;
    std::optional<std::vector<uint8_t>> px = pending_.get();
    if (px) {
        pixels_ = std::move(*px);
    } else {
        Debug::LogError("Texture: cannot decode image '" + sourceFile_ + "'; it draws blank");
        pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    }
}

void Texture::Redecode() const {
    std::optional<std::string> bytes = ContentFiles::Read(sourceFile_);
    std::optional<std::vector<uint8_t>> px;
    if (bytes && bytes->size() <= static_cast<size_t>(std::numeric_limits<int>::max()))
        px = Decode(*bytes, width_, height_);
    if (px) {
        pixels_ = std::move(*px);
    } else {  // the file changed under us or went away
        Debug::LogError("Texture: image '" + sourceFile_ + "' cannot be read again; it draws blank");
        pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    }
    dropped_ = false;
}

const std::vector<uint8_t>& Texture::pixels() const {
    Settle();
    if (dropped_) Redecode();
    return pixels_;
}

void Texture::DropCpuCopy() const {
    if (sourceFile_.empty() || dropped_ || pending_.valid() || glId_ == 0 || dirty_ ||
        glGeneration_ != Renderer::glGeneration())
        return;
    std::vector<uint8_t>().swap(pixels_);
    dropped_ = true;
}

std::vector<uint8_t>& Texture::pixels() {
    const Texture& self = *this;
    self.pixels();
    sourceFile_.clear();  // written to from here on: the file is no longer its source
    return pixels_;
}

std::shared_ptr<void> Texture::LoadFromResources(const std::string& path) {
    if (!Resources::Exists(path, ".png")) return nullptr;
    auto t = LoadFile(Resources::FilePath(path, ".png"));
    if (t) t->name = path;
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        std::vector<uint8_t> px(4 * 4 * 4, 255);
        return FromPixels(4, 4, px.data(), "white");
    }();
    return white;
}

void Texture::Resize(int width, int height) {
    if (pending_.valid()) pending_.wait();
    pending_ = {};
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(static_cast<size_t>(width_) * height_ * (coverageOnly_ ? 1 : 4), 0);
    sourceFile_.clear();
    dropped_ = false;
    dirty_ = true;
}

unsigned Texture::Bind() {
    uint64_t gen = Renderer::glGeneration();
    if (gen == 0 || width_ == 0 || height_ == 0) return 0;
    if (glGeneration_ != gen) {  // a new context: the old name is gone with the old one
        glId_ = 0;
        glGeneration_ = gen;
        dirty_ = true;
    }
    Settle();
    if ((glId_ == 0 || dirty_) && dropped_) Redecode();
    const size_t texels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (pixels_.size() < texels * (coverageOnly_ ? 1 : 4) && !dropped_) return 0;  // undecoded
    bool fresh = glId_ == 0;
    if (fresh) glGenTextures(1, &glId_);
    glBindTexture(GL_TEXTURE_2D, glId_);
    if (fresh || dirty_ || uploadedWrap_ != wrap) {
        GLint f = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
        uploadedWrap_ = wrap;
    }
    if (fresh || dirty_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top row first, so v = 0 is the image's top row.
        if (coverageOnly_) {
            // One channel on the GPU too, read into every channel: (v, v, v, v).
            for (GLenum c :
                 {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
                glTexParameteri(GL_TEXTURE_2D, c, GL_RED);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels_.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels_.data());
        }
        dirty_ = false;
        if (!sourceFile_.empty()) {
            std::vector<uint8_t>().swap(pixels_);
            dropped_ = true;
        }
    }
    return glId_;
}

}  // namespace nb
