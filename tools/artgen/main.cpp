// nb_artgen: paints every sprite sheet of the game and writes PNG + JSON atlases.
// Usage: nb_artgen <outdir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "sprites.hpp"

using namespace art;

namespace {

// Gap in pixels around each frame; it stays transparent, so filtered sampling at a frame's edge
// does not pick up its neighbour.
constexpr int kPad = 2;

// Simple shelf packing: tallest frames first, left to right, new shelf when full.
int pack(Atlas& a) {
    // Sorts indices rather than frames, so the JSON keeps the builders' order. The stable sort
    // leaves frames of equal size in that order too, which makes the layout repeatable.
    std::vector<size_t> order(a.frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t l, size_t r) {
        if (a.frames[l].img.h != a.frames[r].img.h) return a.frames[l].img.h > a.frames[r].img.h;
        return a.frames[l].img.w > a.frames[r].img.w;
    });
    int x = kPad, y = kPad, shelfH = 0;
    for (size_t i : order) {
        Frame& f = a.frames[i];
        // With a sheet width of 100, the first two of three 40 px wide frames go to x = 2 and x =
        // 44; the third would need 86 + 40 + 2 = 128, so it starts a new shelf. A frame must be no
        // wider than a.width - 2 * kPad.
        if (x + f.img.w + kPad > a.width) {
            x = kPad;
            y += shelfH + kPad;
            shelfH = 0;
        }
        f.x = x;
        f.y = y;
        x += f.img.w + kPad;
        shelfH = std::max(shelfH, f.img.h);
    }
    int h = y + shelfH + kPad;
    // Rounds up to a multiple of 4: 61 becomes 64, and 64 stays 64.
    return (h + 3) / 4 * 4;
}

bool writePng(const std::filesystem::path& p, const Img& im) {
    std::vector<uint8_t> px = im.rgba8();
    return stbi_write_png(p.string().c_str(), im.w, im.h, 4, px.data(), im.w * 4) != 0;
}

// Pixels are copied, not blended, since packed frames do not overlap and both images hold
// premultiplied floats.
Img compose(const Atlas& a, int h) {
    Img out(a.width, h);
    for (const Frame& f : a.frames)
        for (int y = 0; y < f.img.h; ++y)
            for (int x = 0; x < f.img.w; ++x) {
                const float* s = f.img.at(x, y);
                float* d = out.at(f.x + x, f.y + y);
                std::copy(s, s + 4, d);
            }
    return out;
}

// Names are written without escaping, so they must hold no quote or backslash.
std::string json(const Atlas& a, int h) {
    std::ostringstream o;
    o << "{\n  \"texture\": \"" << a.name << ".png\",\n  \"width\": " << a.width << ",\n  \"height\": " << h
      << ",\n  \"frames\": {\n";
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const Frame& f = a.frames[i];
        char buf[64];
        o << "    \"" << f.name << "\": {\"x\": " << f.x << ", \"y\": " << f.y << ", \"w\": " << f.img.w
          << ", \"h\": " << f.img.h << ", ";
        std::snprintf(buf, sizeof buf, "\"px\": %.3g, \"py\": %.3g, ", double(f.px), double(f.py));
        o << buf << "\"border\": [" << f.border[0] << ", " << f.border[1] << ", " << f.border[2] << ", "
          << f.border[3] << "]}" << (i + 1 < a.frames.size() ? "," : "") << "\n";
    }
    o << "  }\n}\n";
    return o.str();
}

// Contact sheet of every frame over a checkerboard, big frames shrunk to fit a cell.
Img preview(const std::vector<Atlas>& atlases) {
    constexpr int cell = 136, cols = 10;
    size_t n = 0;
    for (const Atlas& a : atlases) n += a.frames.size();
    int rows = static_cast<int>((n + cols - 1) / cols);
    Img out(cols * cell, rows * cell);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            bool chk = ((x / 8) + (y / 8)) % 2 == 0;
            bool edge = (x % cell) == 0 || (y % cell) == 0;
            float v = edge ? 0.3f : (chk ? 0.5f : 0.56f);
            float* p = out.at(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = 1;
        }
    size_t k = 0;
    for (const Atlas& a : atlases)
        for (const Frame& f : a.frames) {
            int cx = static_cast<int>(k % cols) * cell, cy = static_cast<int>(k / cols) * cell;
            ++k;
            // Doubles s until both sides fit in 128 px: a 300 x 100 frame gets s = 4 and is drawn
            // as 75 x 25. The division drops leftover pixels, so the s x s block read for each
            // pixel stays inside the frame.
            int s = 1;
            while (f.img.w / s > 128 || f.img.h / s > 128) s *= 2;
            int w = f.img.w / s, h = f.img.h / s;
            int ox = cx + (cell - w) / 2, oy = cy + (cell - h) / 2;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float acc[4] = {0, 0, 0, 0};
                    for (int j = 0; j < s; ++j)
                        for (int i = 0; i < s; ++i) {
                            const float* q = f.img.at(x * s + i, y * s + j);
                            for (int c = 0; c < 4; ++c) acc[c] += q[c];
                        }
                    float* d = out.at(ox + x, oy + y);
                    float inv = 1.0f / float(s * s), al = acc[3] * inv;
                    // The averaged colour is already multiplied by its alpha, so only the
                    // background is scaled. The sheet's own alpha stays 1.
                    for (int c = 0; c < 3; ++c) d[c] = acc[c] * inv + d[c] * (1 - al);
                }
        }
    return out;
}

}  // namespace

// Returns 2 for a missing argument and 1 when a PNG cannot be written; atlases finished before the
// failure stay on disk.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: nb_artgen <outdir>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // A global of the stb writer, so it has to be set before the first writePng().
    stbi_write_png_compression_level = 9;

    std::vector<Atlas> atlases;
    atlases.push_back(buildCharacters());
    atlases.push_back(buildItems());
    atlases.push_back(buildTiles());
    atlases.push_back(buildUi());
    atlases.push_back(buildSplash());

    for (Atlas& a : atlases) {
        // Must come first: it stores the positions that compose() and json() read, and returns the
        // height both need.
        int h = pack(a);
        Img sheet = compose(a, h);
        if (!writePng(dir / (a.name + ".png"), sheet)) {
            std::fprintf(stderr, "nb_artgen: cannot write %s.png\n", a.name.c_str());
            return 1;
        }
        // Binary mode keeps the same line ends on every platform; the temporary stream is flushed
        // and closed at the end of the statement.
        std::ofstream(dir / (a.name + ".json"), std::ios::binary) << json(a, h);
        std::printf("%s: %dx%d, %zu frames\n", a.name.c_str(), a.width, h, a.frames.size());
    }
    if (!writePng(dir / "preview.png", preview(atlases))) return 1;
    return 0;
}
