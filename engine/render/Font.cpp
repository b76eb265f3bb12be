/*
 * Loads font files through FreeType, rasterises glyphs on demand into a growing atlas, and
 * measures and wraps text. Load resolves the path and looks in a cache by path and size; on a
 * miss, Open creates a face over file bytes shared between sizes. GetGlyph renders and packs a
 * glyph, calling Grow when the atlas is too short, while Advance only measures. WrapLines and
 * MeasureText build on MeasureWidth, which adds up Advance and Kerning over decoded code points.
 */
#include "engine/render/Font.h"

#include <ft2build.h>

#include <optional>

#include "engine/assets/ContentFiles.h"
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace nb {

namespace {
// One font file in memory with its FreeType library, shared by every size of that file
// (a face of each size reads from the same bytes).
struct FontFile {
    FT_Library lib = nullptr;
    std::string bytes;  // FreeType reads from it for the life of every face opened on it
    ~FontFile() {
        if (lib) FT_Done_FreeType(lib);
    }
};

// Open files by path; an entry lives as long as a face uses it.
std::map<std::string, std::weak_ptr<FontFile>>& Files() {
    static std::map<std::string, std::weak_ptr<FontFile>> files;
    return files;
}

std::shared_ptr<FontFile> OpenFile(const std::string& path) {
    auto& files = Files();
    if (auto it = files.find(path); it != files.end())
        if (auto file = it->second.lock()) return file;
    auto file = std::make_shared<FontFile>();
    if (FT_Init_FreeType(&file->lib) != 0) {
        Debug::LogError("Font: FreeType failed to start");
        return nullptr;
    }
    std::optional<std::string> bytes = ContentFiles::Read(path);
    if (!bytes) return nullptr;
    file->bytes = std::move(*bytes);
    // The file is registered only once its bytes are read, so a failed read leaves no new entry.
    // An expired entry from fonts since released is replaced here.
    files[path] = file;
    return file;
}
}  // namespace

struct Font::Face {
    std::shared_ptr<FontFile> file;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);  // before the file (and its library) can go
    }
};

namespace {
constexpr int kAtlasWidth = 512;
// The height doubles from 64 to 4096, so an atlas grows at most six times.
constexpr int kMinAtlasHeight = 64;
constexpr int kMaxAtlasHeight = 4096;
// The cache owns its fonts, so they stay loaded until ClearCache even when no caller holds them.
std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& Cache() {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    return cache;
}
}  // namespace

// Defined here because destroying face_ needs the complete Face type, which the header only
// declares.
Font::~Font() = default;

std::string Font::ResolvePath(const std::string& nameOrPath) {
    const std::string& name = nameOrPath.empty() ? std::string(kDefaultFont) : nameOrPath;
    // A slash or a ".ttf" ending marks a path, which is used as given: "Foo" becomes fonts/Foo.ttf
    // under the content root, but "a/Foo" gets no extension added.
    bool isPath = name.find('/') != std::string::npos ||
                  (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0);
    return isPath ? name : Resources::ContentRoot() + "/fonts/" + name + ".ttf";
}

std::shared_ptr<Font> Font::Load(const std::string& nameOrPath, int pixelSize) {
    const std::string ttfPath = ResolvePath(nameOrPath);
    // Clamping comes before the key is built, so sizes 2 and 4 share one cache entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(ttfPath, pixelSize);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Font> f(new Font());
    // A failure is not cached, so the next Load of the same font tries the file again.
    if (!f->Open(ttfPath, pixelSize)) return nullptr;
    cache[key] = f;
    return f;
}

void Font::ClearCache() {
    // Fonts still held by callers live on, but a later Load opens a new one with its own atlas.
    Cache().clear();
}

bool Font::Open(const std::string& path, int pixelSize) {
    face_ = std::make_unique<Face>();
    face_->file = OpenFile(path);
    const FontFile* file = face_->file.get();
    if (!file || FT_New_Memory_Face(file->lib, reinterpret_cast<const FT_Byte*>(file->bytes.data()),
                                    static_cast<FT_Long>(file->bytes.size()), 0, &face_->face) != 0) {
        Debug::LogError("Font: cannot open font file '" + path + "'");
        return false;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize));
    path_ = path;
    pixelSize_ = pixelSize;
    const FT_Size_Metrics& m = face_->face->size->metrics;
    // FreeType gives these metrics in 1/64 pixel, so 1216 means 19 pixels. The descender is
    // negative below the baseline, hence the sign change.
    ascent_ = static_cast<float>(m.ascender) / 64.0f;
    descent_ = -static_cast<float>(m.descender) / 64.0f;
    lineHeight_ = static_cast<float>(m.height) / 64.0f;
    // The atlas gets its pixels with the first glyph drawn (sizes tried while fitting a text
    // to its box are only measured), then starts one shelf high and doubles as glyphs
    // arrive: most sizes draw a few dozen glyphs and never need more.
    atlas_ = std::make_shared<Texture>();
    atlas_->name = "font " + path + " " + std::to_string(pixelSize);
    atlas_->SetCoverageOnly();
    return true;
}

void Font::Grow() {
    int oldH = atlas_->height();
    // This is a copy, because the resize below works on the texture's own pixel storage.
    std::vector<uint8_t> old = atlas_->pixels();
    atlas_->Resize(kAtlasWidth, std::min(kMaxAtlasHeight, oldH * 2));
    // The width never changes, so each old row keeps its offset and the old pixels can be copied
    // as one block.
    std::copy(old.begin(), old.end(), atlas_->pixels().begin());
    float h = static_cast<float>(atlas_->height());
    // Pixel positions stay put but their share of the height shrinks: a glyph at atlasY 16 goes
    // from v = 0.25 at height 64 to 0.125 at 128. A uv copied out before the growth does not
    // follow.
    for (auto& [cp, g] : glyphs_) g.uv = {g.uv.x, g.atlasY / h, g.uv.width, g.height / h};
}

// Returns the stored glyph or renders, packs and stores it. References into the map survive later
// insertions. A code point that fails to load is stored too, as an empty glyph with no advance, so
// it is not tried again.
const Glyph& Font::GetGlyph(uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = face_->face;
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        g.width = static_cast<float>(w);
        g.height = static_cast<float>(h);
        g.bearingX = static_cast<float>(face->glyph->bitmap_left);
        g.bearingY = static_cast<float>(face->glyph->bitmap_top);
        g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        if (w > 0 && h > 0 && w + 2 < kAtlasWidth) {
            // Glyphs fill shelves from left to right with one free pixel between them. A glyph 10
            // wide at penX_ 505 would need 516 columns, so it starts a new shelf below the tallest
            // glyph of the current one.
            if (penX_ + w + 1 > kAtlasWidth) {
                penX_ = 1;
                penY_ += rowHeight_ + 1;
                rowHeight_ = 0;
            }
            if (atlas_->height() == 0) atlas_->Resize(kAtlasWidth, kMinAtlasHeight);
            while (penY_ + h + 1 > atlas_->height() && atlas_->height() < kMaxAtlasHeight) Grow();
            // Checked again because growth stops at the maximum height, possibly before the glyph
            // fits.
            if (penY_ + h + 1 <= atlas_->height()) {
                auto& px = atlas_->pixels();
                for (int row = 0; row < h; ++row) {
                    // Rows are pitch bytes apart, which can differ from the glyph's width.
                    const uint8_t* src = bm.buffer + row * bm.pitch;
                    uint8_t* dst = px.data() + static_cast<size_t>(penY_ + row) * kAtlasWidth + penX_;
                    // Monochrome bitmaps pack eight pixels to a byte, leftmost in the highest bit:
                    // column 10 is bit 5 of byte 1. Each bit widens to 0 or 255 to match the grey
                    // coverage bytes.
                    for (int col = 0; col < w; ++col)
                        dst[col] = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                       ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255
                                       : src[col];
                }
                g.atlasX = penX_;
                g.atlasY = penY_;
                float aw = static_cast<float>(kAtlasWidth), ah = static_cast<float>(atlas_->height());
                g.uv = {penX_ / aw, penY_ / ah, w / aw, h / ah};
                penX_ += w + 1;
                rowHeight_ = std::max(rowHeight_, h);
                atlas_->MarkDirty();
            } else {
                g.width = g.height = 0;  // atlas full: the glyph advances but draws nothing
            }
        }
    }
    // The glyph now carries the advance and Advance looks there first, so the measured copy is no
    // longer needed.
    advances_.erase(codepoint);
    return glyphs_.emplace(codepoint, g).first->second;
}

float Font::Advance(uint32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second.advance;
    if (auto it = advances_.find(codepoint); it != advances_.end()) return it->second;
    // The same load GetGlyph makes, less the rendering, which does not move the pen.
    FT_Face face = face_->face;
    float advance = FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) == 0
                        ? static_cast<float>(face->glyph->advance.x) / 64.0f
                        : 0.0f;
    // A failed load is remembered as 0, so measuring does not repeat it.
    advances_.emplace(codepoint, advance);
    return advance;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    FT_Face face = face_->face;
    if (!FT_HAS_KERNING(face)) return 0;
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                   &k);
    // Also in 1/64 pixel: -64 pulls the right glyph one pixel closer.
    return static_cast<float>(k.x) / 64.0f;
}

std::vector<uint32_t> Font::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces, or -1 if it cannot start
        // a sequence.
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // The shift leaves just the payload bits of the lead byte. For C3 A9, n is 1 and the mask
        // 0x1F, giving 3; adding the six bits 0x29 makes 0xE9.
        uint32_t cp = n <= 0 ? c : (c & (0x7F >> (n + 1)));
        bool ok = n >= 0;
        for (int k = 1; ok && k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {  // malformed or cut short: one replacement character per bad byte
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

float Font::MeasureWidth(std::string_view utf8) {
    float best = 0, pen = 0;
    uint32_t prev = 0;
    for (uint32_t cp : DecodeUtf8(utf8)) {
        if (cp == '\n') {
            best = std::max(best, pen);
            pen = 0;
            // Zero means no left neighbour, so kerning never reaches across a line break.
            prev = 0;
            continue;
        }
        if (prev) pen += Kerning(prev, cp);
        pen += Advance(cp);
        prev = cp;
    }
    // The last line has no '\n' after it to record its width, so it is compared here.
    return std::max(best, pen);
}

std::vector<std::string> Font::WrapLines(std::string_view utf8, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    // One pass per '\n'-separated paragraph. Empty text gives one empty line, and a trailing '\n'
    // adds an empty line at the end.
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string_view para =
            utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0 || MeasureWidth(para) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            std::string line;
            size_t i = 0;
            // i may equal the size after a trailing space; that last pass handles an empty word.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word =
                    para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // Words join the line while the whole candidate fits. At 10 pixels a character
                // without kerning and a limit of 50, "aa bb cc" becomes "aa bb" and "cc".
                if (MeasureWidth(candidate) <= maxWidth) {
                    line = std::move(candidate);
                } else {
                    if (!line.empty()) lines.push_back(line);
                    line.clear();
                    // A word wider than the box is split between characters.
                    std::string piece;
                    size_t k = 0;
                    while (k < word.size()) {
                        // The lead byte gives the length, so a split does not fall inside a
                        // well-formed UTF-8 character.
                        size_t len = 1;
                        unsigned char c = static_cast<unsigned char>(word[k]);
                        if (c >= 0xF0)
                            len = 4;
                        else if (c >= 0xE0)
                            len = 3;
                        else if (c >= 0xC0)
                            len = 2;
                        std::string next = piece + std::string(word.substr(k, len));
                        // A piece takes at least one character even if that alone is too wide, so
                        // the loop moves on at any width.
                        if (!piece.empty() && MeasureWidth(next) > maxWidth) {
                            lines.push_back(piece);
                            piece = std::string(word.substr(k, len));
                        } else {
                            piece = std::move(next);
                        }
                        k += len;
                    }
                    // The rest of the word, or all of it if it fitted, stays open so that
                    // following words can join it.
                    line = std::move(piece);
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

Vector2 Font::MeasureText(std::string_view utf8, float wrapWidth, float lineSpacing) {
    auto lines = WrapLines(utf8, wrapWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, MeasureWidth(l));
    // Empty text still counts as one line. Three lines of height 20 at spacing 1.5 give 90.
    return {w, static_cast<float>(lines.size()) * lineHeight_ * lineSpacing};
}

}  // namespace nb
