// Pickups, effects and generic white shapes that get tinted at runtime.
#include "sprites.hpp"

namespace art {

namespace {

// Draws the pickups, effects and plain white shapes of the "items" atlas. buildItems gives each
// sprite its own image and either fills a distance shape inline or calls a painter, then moves the
// image into the atlas. Soft glows are blended pixel by pixel, sampling at x + 0.5 so they centre
// on the image. paintKey and paintGem take a scale and are visible outside, so other sheets can
// paint the same motifs at other sizes.
const Col kInk = hex(0x1b1b2f);
const Col kWhite{1, 1, 1, 1};

// Radial alpha disc: alpha = (1 - r/R)^power, white.
void radial(Img& im, V2 c, float R, float power, Col col) {
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            float r = len(V2{x + 0.5f, y + 0.5f} - c) / R;
            // The clamp must come before pow: past R the base would be negative, and a fractional
            // power such as 1.6 would then give NaN.
            float a = std::pow(clamp01(1 - r), power);
            if (a > 0) im.blend(x, y, col, a);
        }
}

void drawShieldZone(Img& im) {
    V2 c{128, 128};
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            float r = len(V2{x + 0.5f, y + 0.5f} - c);
            if (r > 124) continue;
            float t = r / 118.0f;
            // The fill stays faint until close to the rim: alpha is 0.06 at the centre, 0.08 at r
            // = 59 and 0.38 at r = 118.
            float a = 0.06f + 0.32f * std::pow(clamp01(t), 4.0f);
            // The second factor softens the edge over one pixel, from full at r = 118.5 to nothing
            // at 119.5. The skip at 124 thus drops just pixels that would stay empty.
            im.blend(x, y, hex(0x5ab8ff), a * clamp01(118.5f - r + 1));
        }
    fill(
        im, [&](V2 p) { return sdRing(p, c, 117, 3.0f); }, hex(0x8fd3ff, 0.9f));
    fill(
        im, [&](V2 p) { return sdRing(p, c, 117, 1.2f); }, hex(0xe6f7ff, 0.9f));
    // glossy highlight arc at the top-left
    fill(
        im, [&](V2 p) { return sdArc(p, c, 100, 3.5f, -2.6f, -1.9f); }, Col{1, 1, 1, 0.45f});
}

void drawSlash(Img& im) {
    V2 c{60, 64};
    // Cutting a slightly smaller circle, shifted 14 back, leaves a crescent that is 16 thick in
    // front, from x = 98 to 114, and runs out to points near x = 45.
    auto cres = [&](V2 p) { return opS(sdCircle(p, c, 54), sdCircle(p, c + V2{-14, 0}, 52)); };
    // red outer glow then a white core
    softShadow(im, cres, {0, 0}, 5, hex(0xff2d3d, 0.75f));
    fillP(im, cres, [&](V2 p) {
        // Squaring t keeps the middle white for longer: 27 pixels from the axis the mix is just a
        // quarter red, and at the tips it is fully red.
        float t = clamp01(std::fabs(p.y - 64) / 54.0f);
        return mixc(kWhite, hex(0xff5a66), t * t);
    });
}

void drawHand(Img& im) {
    // a pointing hand, drawn upright then tilted so the fingertip sits top-left
    V2 c{64, 64};
    float ang = -0.75f;
    auto hand = [&](V2 q) {
        // The sample point is turned back by ang, so the parts below can be written for an upright
        // hand. The crease lines further down need the same turn to stay on the fingers.
        V2 p = rotAbout(q, c, -ang);
        float finger = sdSeg(p, {62, 14}, {62, 60}, 9.5f);
        float palm = sdBox(p, {70, 82}, {22, 20}, 11);
        float k1 = sdSeg(p, {78, 60}, {78, 70}, 8.0f);
        float k2 = sdSeg(p, {90, 64}, {90, 74}, 7.5f);
        float thumb = sdSeg(p, {48, 80}, {38, 68}, 8.0f);
        float cuff = sdBox(p, {72, 110}, {18, 8}, 3);
        // All parts are united before outlining, so ink runs around the whole hand and not between
        // finger and palm.
        return opU(opU(opU(finger, palm), opU(k1, k2)), opU(thumb, cuff));
    };
    softShadow(im, hand, {2, 4}, 4, hex(0, 0.35f));
    shape(im, hand, kWhite, kInk, 3.5f);
    fill(
        im,
        [&](V2 q) {
            V2 p = rotAbout(q, c, -ang);
            return opU(sdSeg(p, {54, 102}, {90, 102}, 1.6f),
                       opU(sdSeg(p, {70, 62}, {70, 72}, 1.3f), sdSeg(p, {84, 66}, {84, 76}, 1.3f)));
        },
        hex(0xb8c0cc));
}

}  // namespace

// The key is laid out on a 64 x 64 grid anchored at the image origin, so it needs an image of
// about 64 * s. Radii, ink and offsets are multiplied by s too, or a small key would get an
// outline that is too heavy.
void paintKey(Img& im, float s) {
    auto P = [&](float x, float y) { return V2{x * s, y * s}; };
    Col gold = hex(0xffc93c), goldD = hex(0xd08e1a), ink = hex(0x5a3608);
    float ang = -0.6f;
    V2 c = P(32, 32);
    auto key = [&](V2 q) {
        V2 p = rotAbout(q, c, -ang);
        float bow = opS(sdCircle(p, P(17, 32), 11 * s), sdCircle(p, P(17, 32), 4.5f * s));
        float shaft = sdBox(p, P(38, 32), P(14, 3.5f), 1.5f * s);
        float t1 = sdBox(p, P(48, 38), P(3, 5), 1 * s);
        float t2 = sdBox(p, P(40, 37.5f), P(2.5f, 4), 1 * s);
        return opU(opU(bow, shaft), opU(t1, t2));
    };
    softShadow(im, key, {0, 2 * s}, 2 * s, hex(0, 0.3f));
    shape(im, key, gold, ink, 2.5f * s);
    shadeSide(im, key, {-2 * s, -2.5f * s}, goldD);
    fill(
        im,
        [&](V2 q) {
            V2 p = rotAbout(q, c, -ang);
            // The second term keeps the part of the ring above y = 30 in the key's own upright
            // frame, so the shine turns with the key.
            return opI(sdRing(p, P(17, 32), 8 * s, 1.3f * s), p.y - 30 * s);
        },
        Col{1, 1, 1, 0.7f});
}

// The outline is 52 x 46 units times s and reaches from 21 above c to 25 below it. The facets
// share corner points, so moving one means moving it in the neighbouring polygons as well.
void paintGem(Img& im, V2 c, float s, uint32_t light, uint32_t mid, uint32_t dark) {
    auto P = [&](float x, float y) { return c + V2{x * s, y * s}; };
    std::vector<V2> outline = {P(-14, -21), P(14, -21), P(26, -7), P(0, 25), P(-26, -7)};
    auto gem = [&](V2 p) { return sdPoly(p, outline); };
    Col L = hex(light), M = hex(mid), D = hex(dark);
    Col ink = shadeC(D, 0.45f);
    softShadow(im, gem, {0, 2 * s}, 2.5f * s, hex(0, 0.25f));
    shape(im, gem, M, ink, 2.5f * s);
    // facets: the table, crown sides and pavilion
    fill(
        im,
        [&](V2 p) {
            return opI(gem(p), sdPoly(p, {P(-14, -21), P(14, -21), P(8, -7), P(-8, -7)}));
        },
        L);
    // Just the right crown side is painted; the left one keeps the mid colour laid down by shape.
    fill(
        im,
        [&](V2 p) {
            return opI(gem(p), sdPoly(p, {P(14, -21), P(26, -7), P(8, -7)}));
        },
        lighten(M, 0.2f));
    fill(
        im,
        [&](V2 p) {
            return opI(gem(p), sdPoly(p, {P(-8, -7), P(8, -7), P(0, 25)}));
        },
        lighten(M, 0.1f));
    fill(
        im,
        [&](V2 p) {
            return opI(gem(p), sdPoly(p, {P(8, -7), P(26, -7), P(0, 25)}));
        },
        D);
    fill(
        im,
        [&](V2 p) {
            return opI(gem(p), sdPoly(p, {P(-26, -7), P(-8, -7), P(0, 25)}));
        },
        shadeC(M, 0.9f));
    // sparkle
    fill(
        im, [&](V2 p) { return sdPoly(p, starPts(P(-9, -13), 6 * s, 1.5f * s, 4, 0)); }, kWhite);
}

Atlas buildItems() {
    Atlas a{"items", 1024, {}};
    {
        Img im(64, 64);
        paintGem(im, {32, 31}, 1.05f, 0x9ff7ff, 0x2fd0d6, 0x128a9c);
        a.add("gem", std::move(im));
    }
    {
        Img im(32, 32);
        // Same colours as the large gem, drawn afresh at about half the scale, so recolour the two
        // together.
        paintGem(im, {16, 15.5f}, 0.52f, 0x9ff7ff, 0x2fd0d6, 0x128a9c);
        a.add("gem_small", std::move(im));
    }
    {
        Img im(64, 64);
        paintKey(im, 1.0f);
        a.add("key", std::move(im));
    }
    {
        Img im(256, 256);
        drawShieldZone(im);
        a.add("shield_zone", std::move(im));
    }
    {
        Img im(128, 128);
        drawSlash(im);
        a.add("slash", std::move(im));
    }
    {
        Img im(128, 128);
        // Radius 36 keeps the drops on the canvas: with hash values up to 1 they reach 36 * 1.76,
        // about 63.4, from the centre at 64.
        paintSplat(im, {64, 64}, 36, 11);
        a.add("blood", std::move(im));
    }
    {
        Img im(32, 32);
        radial(im, {16, 16}, 16, 1.6f, kWhite);
        a.add("spark", std::move(im));
    }
    {
        Img im(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                float r = len(V2{x + 0.5f - 64, y + 0.5f - 64}) / 64.0f;
                // The fall-off is flat at both ends, unlike spark's: half opacity at half the
                // radius, and zero in the corners, where r is above 1.
                im.blend(x, y, kWhite, 1.0f - smoothstep(0.0f, 1.0f, r));
            }
        a.add("circle_soft", std::move(im));
    }
    {
        Img im(128, 128);
        fill(
            im,
            [](V2 p) {
                return sdCircle(p, {64, 64}, 62);
            },
            kWhite);
        a.add("circle", std::move(im));
    }
    {
        Img im(128, 128);
        fill(
            im,
            [](V2 p) {
                return sdRing(p, {64, 64}, 57, 5);
            },
            kWhite);
        a.add("ring", std::move(im));
    }
    {
        Img im(64, 64);
        fill(
            im,
            [](V2 p) {
                return sdPoly(p, {{10, 8}, {58, 32}, {10, 56}}) - 2;
            },
            kWhite);
        a.add("arrow_head", std::move(im));
    }
    {
        Img im(64, 16);
        fill(
            im,
            [](V2 p) {
                // The dash covers x = 5.5 to 46.5 of the 64 wide image; the empty rest is the gap.
                return sdSeg(p, {10, 8}, {42, 8}, 4.5f);
            },
            kWhite);
        a.add("path_dash", std::move(im));
    }
    {
        Img im(128, 128);
        drawHand(im);
        a.add("hand", std::move(im));
    }
    {
        Img im(128, 128);
        fill(
            im,
            [](V2 p) {
                V2 d = p - V2{64, 64};
                float ang = std::atan2(d.y, d.x);
                float seg = 2 * kPi / 16;
                // The remainder is the angle to the nearest of 16 dash centres, between -seg/2 and
                // seg/2. As 16 dashes fill the circle exactly, the pattern closes without a seam
                // at pi.
                float rel = std::remainder(ang, seg);
                float dashHalf = seg * 0.3f * 56;
                // The angle times the radius gives a length in pixels, comparable with the ring's
                // distance. A dash is 60 percent of its 22 pixel step, so dashHalf is about 6.6
                // and the gaps are about 8.8.
                float along = std::fabs(rel) * len(d) - dashHalf;
                return opI(sdRing(p, {64, 64}, 56, 4.5f), along);
            },
            kWhite);
        a.add("step_zone", std::move(im));
    }
    return a;
}

}  // namespace art
