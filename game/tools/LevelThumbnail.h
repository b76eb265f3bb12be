// Level pictures for designers and the README: a level drawn from above with a camera
// that frames its whole ground, and a contact sheet of many levels side by side.
//
// Rendering needs a GL context: Open() makes a hidden window (through SDL's offscreen
// driver when there is no display) and the GL renderer. The level is instantiated into the
// current World, drawn once and destroyed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LevelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top first
};

class LevelThumbnail {
public:
    // Pixel size of one picture; the level is framed with a margin and centred.
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    // Opens the hidden window and the renderer; false with a reason.
    static bool Open(std::string& error, int width = kWidth, int height = kHeight);
    static void Close();

    // Draws level `number` (the 1-based file number, "Levels/Level_NNN"); false with a reason.
    static bool Render(int number, LevelImage& out, std::string& error);

    // Lays pictures out in rows of `columns`, with a gap of `gap` pixels in a dark frame.
    static LevelImage ContactSheet(const std::vector<LevelImage>& images, int columns, int gap = 8);

    static bool Save(const LevelImage& image, const std::string& pngPath);
};
