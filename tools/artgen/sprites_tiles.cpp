// Seamless 128x128 ground and wall tiles.
#include "sprites.hpp"

namespace art {

namespace {

// Paints square ground and wall textures pixel by pixel and hands them to one atlas. The two
// painters work out which board or slab a pixel belongs to, tint it from a hash of that piece, add
// noise, then darken or lighten its edges. Positions and noise periods wrap at 128, so a pattern
// leaving one side carries on at the other. Pixels are overwritten as opaque, whatever alpha the
// colour holds.
void setPx(Img& im, int x, int y, Col c) {
    float* p = im.at(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 1;
}

// Wooden planks, 32 px wide rows, each row has one seam at its own offset.
void drawPlanks(Img& im, Col base, int seed) {
    const int seams[4] = {0, 80, 36, 104};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int row = y / 32, ry = y % 32;
            int sx = seams[row];
            // Adding 128 keeps the left side of % from going negative. In row 1 (offset 80), x =
            // 10 gives 58, plank 0, while x = 20 gives 68, plank 1.
            int plank = ((x - sx + 128) % 128) < 64 ? 0 : 1;  // two planks per row
            float tint = 0.94f + 0.08f * hashf(row, plank, seed);
            // Dividing 128 by 16 and by 2 gives the periods 8 and 64; change them together or the
            // grain breaks at the tile border.
            float grain = tileNoise(x / 16.0f, y / 2.0f, 8, 64, seed + 1);
            float fine = tileNoise(x / 4.0f, y / 4.0f, 32, 32, seed + 2);
            float k = tint * (0.95f + 0.07f * grain + 0.03f * fine);
            Col c = shadeC(base, k);
            int dx = (x - sx + 128) % 128;
            if (ry == 0 || dx % 64 == 0)
                c = shadeC(base, 0.86f);
            else if (ry == 1 || dx % 64 == 1)
                c = lighten(c, 0.08f);
            else if (ry == 31 || dx % 64 == 63)
                c = shadeC(c, 0.92f);
            setPx(im, x, y, c);
        }
}

// Slate slabs seen from above, each with a small bevel.
void drawSlate(Img& im, Col base, int seed, bool capEdge) {
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int row = y / 32;
            int off = (row % 2) * 32;
            // Odd rows shift by half a slab. In row 1, x = 127 and x = 0 give bx 31 and 32, both
            // cell 0, so the cut slab keeps one tint.
            int bx = (x + off) % 128, cell = bx / 64;
            int lx = bx % 64, ly = y % 32;
            float tint = 0.93f + 0.1f * hashf(row, cell, seed);
            float n = tileNoise(x / 8.0f, y / 8.0f, 16, 16, seed + 3);
            Col c = shadeC(base, tint * (0.94f + 0.1f * n));
            if (lx < 2 || ly < 2)
                c = lighten(c, 0.16f);
            else if (lx > 61 || ly > 29)
                c = shadeC(c, 0.7f);
            if (capEdge) {
                // bevelled top rim: light cap, bright lip, then a dark drop
                if (y < 18) c = shadeC(lighten(base, 0.32f), 0.96f + 0.06f * n);
                if (y < 3)
                    c = lighten(base, 0.55f);
                else if (y >= 16 && y < 20)
                    c = lighten(base, 0.5f);
                else if (y >= 20 && y < 26)
                    c = mixc(shadeC(base, 0.55f), c, (y - 20) / 6.0f);
            }
            setPx(im, x, y, c);
        }
}

}  // namespace

Atlas buildTiles() {
    Atlas a{"tiles", 512, {}};
    {
        Img im(128, 128);
        drawPlanks(im, hex(0xe9d2ab), 1);
        a.add("floor", std::move(im));
    }
    {
        Img im(128, 128);
        drawPlanks(im, hex(0xa88b69), 2);
        a.add("floor_dark", std::move(im));
    }
    {
        Img im(128, 128);
        drawSlate(im, hex(0x3e4557), 3, false);
        a.add("wall", std::move(im));
    }
    {
        Img im(128, 128);
        drawSlate(im, hex(0x3e4557), 3, true);
        a.add("wall_edge", std::move(im));
    }
    {
        Img im(16, 16);
        fill(
            im, [](V2) { return -10.0f; }, Col{1, 1, 1, 1});
        a.add("white", std::move(im));
    }
    return a;
}

}  // namespace art
