// A TrueType face rasterised at one pixel size into a glyph atlas. Text stays crisp
// when it is drawn at the size it was rasterised at, so callers load the font at the
// on-screen pixel size (fonts are cached by path and size).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace nb {

struct Glyph {
    Rect uv;          // in the atlas, v down from the top row
    float width = 0;  // bitmap size in pixels
    float height = 0;
    float bearingX = 0;          // pen position to the bitmap's left edge
    float bearingY = 0;          // baseline to the bitmap's top edge (up is positive)
    float advance = 0;           // pen advance in pixels
    int atlasX = 0, atlasY = 0;  // bitmap's top-left in the atlas, pixels
};

class Font {
public:
    // The fonts that ship in the content folder (content/fonts/NAME.ttf), by name.
    static constexpr const char* kDefaultFont = "DejaVuSans";
    static constexpr const char* kDefaultBoldFont = "DejaVuSans-Bold";

    // Cached by (path, size); null (with a log line) when the file cannot be read.
    // Sizes are clamped to [4, 512] pixels.
    static std::shared_ptr<Font> Load(const std::string& nameOrPath, int pixelSize);
    // A name without a folder or ".ttf" is a font of the content folder (empty: the default
    // font); anything else is a file path.
    static std::string ResolvePath(const std::string& nameOrPath);
    static std::shared_ptr<Font> Default(int pixelSize) { return Load(kDefaultFont, pixelSize); }
    // The named font, or the default one when that cannot be read (null when neither can).
    static std::shared_ptr<Font> LoadOrDefault(const std::string& nameOrPath, int pixelSize) {
        auto f = Load(nameOrPath, pixelSize);
        return f ? f : Default(pixelSize);
    }
    static void ClearCache();
    ~Font();

    const std::string& path() const { return path_; }
    int pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }    // pixels above the baseline
    float descent() const { return descent_; }  // pixels below the baseline (positive)
    float lineHeight() const { return lineHeight_; }

    // Rasterises on first use; a code point the face lacks gives its "missing" glyph.
    const Glyph& GetGlyph(uint32_t codepoint);
    // The pen advance of a code point in pixels, as GetGlyph gives it, without rasterising:
    // measuring (wrapping, fitting a size) never fills the atlas, only drawing does.
    float Advance(uint32_t codepoint);
    float Kerning(uint32_t left, uint32_t right) const;
    // Empty (0 x 0) until the first glyph is rasterised into it.
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    // Width in pixels of the widest line ('\n' breaks lines).
    float MeasureWidth(std::string_view utf8);
    // Width and height in pixels; with wrapWidth > 0 lines wrap at spaces to fit.
    // Height = lines × lineHeight × lineSpacing.
    Vector2 MeasureText(std::string_view utf8, float wrapWidth = 0, float lineSpacing = 1.0f);
    // Breaks text into lines at '\n' and, with maxWidth > 0, at spaces so each fits
    // (a word wider than maxWidth is split between characters).
    std::vector<std::string> WrapLines(std::string_view utf8, float maxWidth);

    static std::vector<uint32_t> DecodeUtf8(std::string_view s);

private:
    Font() = default;
    bool Open(const std::string& path, int pixelSize);
    void Grow();
    struct Face;
    std::unique_ptr<Face> face_;
    std::string path_;
    int pixelSize_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, float> advances_;  // measured but not (yet) rasterised
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;       // shelf packer state
};

}  // namespace nb
