/*
 * Owns a colour texture and the framebuffer that draws into it, and copies the pixels back on
 * request. Storage is made by Create() or, on first use, by BindTarget(), which ReadPixels() also
 * goes through. The GL names are tagged with the renderer's generation number, so names from an
 * earlier generation are dropped and made anew instead of being bound.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GLES.h"
#include "engine/render/Renderer.h"

namespace nb {

RenderTexture::RenderTexture(int width, int height, int /*depthBits*/, RenderTextureFormat format)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), format_(format) {}

RenderTexture::~RenderTexture() {
    FreeGL();
}

// Deletes the names only if they belong to the current generation, because in a newer context the
// same numbers may stand for other objects. They are zeroed in either case.
void RenderTexture::FreeGL() {
    if (glGeneration_ != 0 && glGeneration_ == Renderer::glGeneration()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (tex_) glDeleteTextures(1, &tex_);
    }
    fbo_ = tex_ = 0;
    glGeneration_ = 0;
}

bool RenderTexture::Create() {
    created_ = true;
    uint64_t gen = Renderer::glGeneration();
    if (gen == 0) return true;  // headless: nothing to allocate
    if (glGeneration_ == gen && fbo_) return true;
    FreeGL();
    glGeneration_ = gen;
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    if (format_ == RenderTextureFormat::R8)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("RenderTexture '" + name + "': framebuffer incomplete (status " +
                        std::to_string(status) + ")");
        FreeGL();
        created_ = false;
        return false;
    }
    return true;
}

void RenderTexture::Release() {
    FreeGL();
    created_ = false;
}

bool RenderTexture::BindTarget() {
    if (!created_ || glGeneration_ != Renderer::glGeneration() || !fbo_) {
        // Create() also returns true when headless and leaves fbo_ at 0, so the second test turns
        // that case into a failed bind.
        if (!Create() || !fbo_) return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    return true;
}

std::vector<uint8_t> RenderTexture::ReadPixels() {
    std::vector<uint8_t> out;
    if (!BindTarget()) return out;
    std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (format_ == RenderTextureFormat::RGBA8) return rgba;
    out.resize(static_cast<size_t>(width_) * height_);
    // Both formats are read as RGBA; for R8 only the first byte of each four is kept, so pixel 5
    // comes from rgba[20].
    for (size_t i = 0; i < out.size(); ++i) out[i] = rgba[i * 4];
    return out;
}

}  // namespace nb
