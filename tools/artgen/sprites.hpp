// Atlas building blocks shared by the sprite sheets.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "raster.hpp"

namespace art {

struct Frame {
    std::string name;
    Img img;
    std::array<int, 4> border{0, 0, 0, 0};  // l, b, r, t in pixels (9-slice)
    float px = 0.5f, py = 0.5f;
    int x = 0, y = 0;  // placement in the atlas
};

struct Atlas {
    std::string name;
    int width = 1024;
    std::vector<Frame> frames;
    void add(std::string n, Img im, std::array<int, 4> border = {0, 0, 0, 0}) {
        Frame f;
        f.name = std::move(n);
        f.img = std::move(im);
        f.border = border;
        frames.push_back(std::move(f));
    }
};

Atlas buildCharacters();
Atlas buildItems();
Atlas buildTiles();
Atlas buildUi();
Atlas buildSplash();
// The gift box pieces and the won-skin card, added to the ui sheet.
void addGiftArt(Atlas& a);

void paintSplat(Img& im, V2 c, float r, int seed);
void paintKey(Img& im, float scale);
void paintGem(Img& im, V2 c, float s, uint32_t light, uint32_t mid, uint32_t dark);

}  // namespace art
