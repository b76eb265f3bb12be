// Menu and HUD pieces: 9-slice panels and buttons, icons, chests, ribbons, glows.
#include "sprites.hpp"

namespace art {

namespace {

// Paints the menu and HUD sprites into one atlas. The small shape functions take a point and
// return a signed distance, negative inside, so shapes can be joined, cut and intersected before
// anything is painted. The painters then lay shadow, fill, outline and highlight over one another,
// so call order decides what ends up in front. Coordinates are fixed pixels with y pointing down,
// and must suit the image size that buildUi allocates. Finished images are moved into the atlas
// under a name, with border widths for the sprites that get stretched.
const Col kInk = hex(0x1b1b2f);
const Col kWhite{1, 1, 1, 1};

using Sdf = float (*)(V2);

// White icon with a soft drop shadow so it stays readable once tinted.
template <class S>
void whiteIcon(Img& im, S&& sdf) {
    softShadow(im, sdf, {0, 3}, 2.5f, hex(0, 0.28f));
    fill(im, sdf, kWhite);
}

// For icons that carry their own colours instead of being tinted. The side shade comes last
// because it has to lie on the face that shape has just filled.
template <class S>
void colourIcon(Img& im, S&& sdf, Col c, Col ink, V2 shadeOff = {-5, -6}) {
    softShadow(im, sdf, {0, 4}, 3, hex(0, 0.3f));
    shape(im, sdf, c, ink, 4.0f);
    shadeSide(im, sdf, shadeOff, shadeC(c, 0.82f));
}

// Rounded bevelled slab: darker base, face shifted up, glossy top highlight.
void bevelBox(Img& im, V2 c, V2 half, float r, Col face, float bevel, bool gloss) {
    auto base = [&](V2 p) { return sdBox(p, c, half, r); };
    softShadow(im, base, {0, 4}, 4, hex(0, 0.25f));
    fill(im, base, shadeC(face, 0.74f));
    // Moving the centre up and shrinking the half height by the same amount keeps the top edge in
    // place and lifts only the bottom one. For drawButton the base spans y 9 to 117 and the face 9
    // to 107, which leaves a 10 px dark lip.
    auto top = [&](V2 p) { return sdBox(p, c - V2{0, bevel * 0.5f}, half - V2{0, bevel * 0.5f}, r); };
    fill(im, top, face);
    if (gloss)
        fill(
            im,
            [&](V2 p) {
                // The corner radius equals the half height, so the highlight is a pill. For
                // drawButton its centre is y = 63 - 27 - 5 + 1 = 32 and its half height 16.2.
                return sdBox(p, c - V2{0, half.y * 0.5f + bevel * 0.5f - 1},
                             V2{half.x - r * 0.55f, half.y * 0.3f}, half.y * 0.3f);
            },
            Col{1, 1, 1, 0.28f});
}

void drawButton(Img& im, Col face, bool gloss) {
    bevelBox(im, {128, 63}, {120, 54}, 38, face, 10, gloss);
}

float gear(V2 p) {
    V2 d = p - V2{64, 64};
    float a = std::atan2(d.y, d.x);
    // cos(8a) gives eight teeth. Scaling it past the 0 to 1 range and clamping flattens both tips
    // and gaps, so the radius rests at 47 or 36 with short slopes between. Eight being whole, the
    // outline also meets itself where atan2 jumps from pi to -pi.
    float tooth = clamp01(std::cos(8 * a) * 2.2f + 0.6f);
    float outer = len(d) - (36 + 11 * tooth);
    // The radius changes with the angle, so outer is not a true distance. Multiplying by 0.8 tones
    // it down without moving the outline, which stays where the value is zero.
    return opS(outer * 0.8f, sdCircle(p, {64, 64}, 15));
}
float house(V2 p) {
    float roof = sdPoly(p, {{64, 16}, {112, 60}, {16, 60}}) - 3;
    float body = sdBox(p, {64, 80}, {32, 30}, 4);
    // The door reaches y = 112, past the wall's bottom at 110, so the cut opens at the ground and
    // leaves no thin sill.
    float door = sdBox(p, {64, 96}, {10, 16}, 3);
    return opS(opU(roof, body), door);
}
float retry(V2 p) {
    // The arc sweeps 4.9 radians, about 281 degrees, leaving a gap of about 79 degrees for the
    // arrow head.
    float a0 = -1.2f, a1 = 3.7f;
    float arc = sdArc(p, {64, 66}, 34, 7.5f, a0, a1);
    V2 e = V2{64, 66} + V2{std::cos(a0), std::sin(a0)} * 34;
    // Points towards smaller angles, away from the drawn arc, so the head's tip lands 16 px into
    // the gap. Flipping the sign would bury the head in the arc.
    V2 t{std::sin(a0), -std::cos(a0)};  // direction of travel at the arc start
    V2 n{std::cos(a0), std::sin(a0)};
    float head = sdPoly(p, {e + t * 16, e - t * 4 + n * 18, e - t * 4 - n * 18}) - 1.5f;
    return opU(arc, head);
}
float play(V2 p) {
    // Subtracting a constant from a distance grows the shape by that many pixels and rounds its
    // corners; the other icons use the same trick.
    return sdPoly(p, {{42, 26}, {100, 64}, {42, 102}}) - 5;
}
float speaker(V2 p) {
    // Shared by the sound-on and sound-off icons, so the speaker does not shift when one replaces
    // the other. The box and the cone overlap between x 40 and 46 to join without a crack.
    return opU(sdBox(p, {36, 64}, {10, 15}, 3), sdPoly(p, {{40, 52}, {66, 28}, {66, 100}, {40, 76}}) - 3);
}
float soundOn(V2 p) {
    float w1 = sdArc(p, {66, 64}, 20, 4.5f, -0.8f, 0.8f);
    float w2 = sdArc(p, {66, 64}, 36, 4.5f, -0.85f, 0.85f);
    return opU(speaker(p), opU(w1, w2));
}
float cross(V2 p, V2 c, float s, float r) {
    // s is the reach of each arm from the centre along x and y, and r is half the stroke width, so
    // the mark extends about s + r to each side.
    return opU(sdSeg(p, c + V2{-s, -s}, c + V2{s, s}, r), sdSeg(p, c + V2{-s, s}, c + V2{s, -s}, r));
}
float soundOff(V2 p) {
    return opU(speaker(p), cross(p, {92, 64}, 13, 5));
}
float phone(V2 p) {
    float shell = opS(sdBox(p, {64, 64}, {21, 36}, 8), sdBox(p, {64, 60}, {14, 24}, 2));
    return opU(shell, sdCircle(p, {64, 92}, 3.5f));
}
float buzz(V2 p) {
    float d = 1e9f;
    // Mirrors one zigzag about x = 64: the strokes run between x 96 and 102 on the right, and
    // between 32 and 26 on the left.
    for (float sgn : {-1.0f, 1.0f}) {
        float x = 64 + sgn * 32;
        d = opU(d, sdSeg(p, {x, 44}, {x + sgn * 6, 54}, 3.5f));
        d = opU(d, sdSeg(p, {x + sgn * 6, 54}, {x, 64}, 3.5f));
        d = opU(d, sdSeg(p, {x, 64}, {x + sgn * 6, 74}, 3.5f));
        d = opU(d, sdSeg(p, {x + sgn * 6, 74}, {x, 84}, 3.5f));
    }
    return d;
}
float vibrateOn(V2 p) {
    return opU(phone(p), buzz(p));
}
float vibrateOff(V2 p) {
    float slash = sdSeg(p, {26, 26}, {102, 102}, 5);
    // Everything is painted in one white, so a slash laid straight over the phone would vanish
    // into it. Cutting a slash grown by 5 px first, then adding the real one, leaves a 5 px clear
    // band on both sides.
    return opU(opS(opU(phone(p), buzz(p)), slash - 5), slash);
}
float shop(V2 p) {
    float bag = sdPoly(p, {{30, 46}, {98, 46}, {104, 108}, {24, 108}}) - 4;
    // With y pointing down, the angles from pi to 2 pi form the upper half of the circle. Its ends
    // fall at x 46 and 82, straight above the two holes.
    float handle = sdArc(p, {64, 46}, 18, 4.5f, kPi, 2 * kPi);
    return opU(opS(bag, opU(sdCircle(p, {46, 60}, 4), sdCircle(p, {82, 60}, 4))), handle);
}
float lockS(V2 p) {
    float body = sdBox(p, {64, 80}, {32, 26}, 8);
    float shackle = opU(sdArc(p, {64, 50}, 19, 6, kPi, 2 * kPi),
                        opU(sdSeg(p, {45, 50}, {45, 62}, 6), sdSeg(p, {83, 50}, {83, 62}, 6)));
    float hole = opU(sdCircle(p, {64, 76}, 6), sdBox(p, {64, 88}, {2.5f, 8}, 1));
    // The keyhole is cut from the body before the shackle is added, so the cut cannot touch the
    // shackle.
    return opU(opS(body, hole), shackle);
}
float video(V2 p) {
    return opS(sdBox(p, {64, 64}, {46, 34}, 14), sdPoly(p, {{54, 46}, {82, 64}, {54, 82}}) - 2);
}
float skull(V2 p) {
    float head = opSmoothU(sdCircle(p, {64, 56}, 34), sdBox(p, {64, 88}, {20, 16}, 7), 6);
    float eyes = opU(sdCircle(p, {50, 58}, 10), sdCircle(p, {78, 58}, 10));
    float nose = sdPoly(p, {{64, 68}, {70, 80}, {58, 80}});
    // The slits run to y = 105 or below, past the jaw's lower edge at 104, so they open at the
    // bottom and read as gaps between teeth.
    float teeth = opU(sdBox(p, {56, 98}, {1.5f, 7}, 0.5f), sdBox(p, {72, 98}, {1.5f, 7}, 0.5f));
    teeth = opU(teeth, sdBox(p, {64, 99}, {1.5f, 7}, 0.5f));
    return opS(opS(opS(head, eyes), nose), teeth);
}
float target(V2 p) {
    float d = sdRing(p, {64, 64}, 32, 5);
    d = opU(d, sdCircle(p, {64, 64}, 6));
    d = opU(d, sdSeg(p, {64, 14}, {64, 42}, 4.5f));
    d = opU(d, sdSeg(p, {64, 86}, {64, 114}, 4.5f));
    d = opU(d, sdSeg(p, {14, 64}, {42, 64}, 4.5f));
    d = opU(d, sdSeg(p, {86, 64}, {114, 64}, 4.5f));
    return d;
}
float heart(V2 p) {
    float lobes = opU(sdCircle(p, {46, 50}, 22), sdCircle(p, {82, 50}, 22));
    // The smooth union rounds the creases where the lobes meet the lower triangle; a plain union
    // would leave visible corners at the sides.
    return opSmoothU(lobes, sdPoly(p, {{27, 60}, {101, 60}, {64, 104}}) - 2, 6);
}
float closeX(V2 p) {
    return cross(p, {64, 64}, 30, 10);
}
float check(V2 p) {
    return opU(sdSeg(p, {30, 66}, {54, 90}, 10), sdSeg(p, {54, 90}, {100, 38}, 10));
}
float noAds(V2 p) {
    float ring = sdRing(p, {64, 64}, 50, 6);
    float A = opU(opU(sdSeg(p, {32, 82}, {44, 46}, 4.5f), sdSeg(p, {44, 46}, {56, 82}, 4.5f)),
                  sdSeg(p, {37, 70}, {51, 70}, 4));
    float D = opU(sdSeg(p, {68, 46}, {68, 82}, 4.5f), sdArc(p, {72, 64}, 18, 4.5f, -kPi * 0.5f, kPi * 0.5f));
    D = opU(D, opU(sdSeg(p, {68, 46}, {72, 46}, 4.5f), sdSeg(p, {68, 82}, {72, 82}, 4.5f)));
    float slash = sdSeg(p, {29, 29}, {99, 99}, 6);
    // Only the letters are cut by the widened slash. The ring stays whole, and the slash ends
    // about 49.5 px from the centre, on the ring's 50 px line.
    return opU(opU(ring, slash), opS(opU(A, D), slash - 5));
}

void drawGift(Img& im) {
    Col red = hex(0xe84855), ink = hex(0x5a1420), gold = hex(0xffc93c);
    auto box = [](V2 p) { return sdBox(p, {64, 84}, {32, 24}, 4); };
    auto lid = [](V2 p) { return sdBox(p, {64, 56}, {38, 10}, 4); };
    // bow loops behind the lid
    for (float sgn : {-1.0f, 1.0f}) {
        auto loop = [sgn](V2 q) {
            // Turns the sample point rather than the ellipse, and by opposite angles for the two
            // loops, so they tilt as mirror images. The inner ellipse below repeats this centre
            // and angle and must change with it.
            V2 p = rotAbout(q, {64 + sgn * 14, 36}, sgn * 0.5f);
            return sdEllipse(p, {64 + sgn * 14, 36}, {14, 9});
        };
        shape(im, loop, gold, ink, 4.0f);
        fill(
            im,
            [&](V2 q) {
                V2 p = rotAbout(q, {64 + sgn * 14, 36}, sgn * 0.5f);
                return sdEllipse(p, {64 + sgn * 14, 36}, {6, 3.5f});
            },
            hex(0xc98a12));
    }
    colourIcon(im, box, red, ink);
    colourIcon(im, lid, lighten(red, 0.1f), ink);
    fill(
        im,
        [&](V2 p) {
            // The stripe is longer than the gift, from y 34 to 114, and the joined outline of box
            // and lid trims it. Painted after both, it runs unbroken across the place where they
            // meet.
            return opI(sdBox(p, {64, 74}, {7, 40}, 0), opU(box(p), lid(p)));
        },
        gold);
    shape(
        im,
        [](V2 p) {
            return sdCircle(p, {64, 42}, 7);
        },
        gold, ink, 3.5f);
}

void drawStar(Img& im, Col c, Col ink) {
    // Turning by -pi/2 points one tip up. The centre sits at 68 because a five-pointed star
    // reaches further up than down: with the 4 px rounding it spans about y 12 to 114, close to
    // centred in 128.
    auto star = [](V2 p) { return sdPoly(p, starPts({64, 68}, 52, 24, 5, -kPi / 2)) - 4; };
    colourIcon(im, star, c, ink);
    fill(
        im,
        [&](V2 p) {
            // p.y - 56 is negative above y = 56, so the intersection keeps just the upper part of
            // a smaller star as a highlight.
            return opI(sdPoly(p, starPts({64, 68}, 36, 16, 5, -kPi / 2)), p.y - 56);
        },
        withA(lighten(c, 0.45f), 0.6f));
}

void drawBulb(Img& im) {
    Col y = hex(0xffd23f), ink = hex(0x6b4a00);
    auto glass = [](V2 p) {
        return opSmoothU(sdCircle(p, {64, 50}, 32), sdBox(p, {64, 82}, {14, 10}, 4), 10);
    };
    colourIcon(im, glass, y, ink);
    fill(
        im,
        [](V2 p) {
            return sdArc(p, {64, 50}, 21, 3.5f, -2.6f, -1.6f);
        },
        Col{1, 1, 1, 0.8f});
    // Painted after the glass so that its top edge, at y = 90, covers the end of the neck, which
    // reaches 92.
    auto base = [](V2 p) { return sdBox(p, {64, 100}, {16, 10}, 4); };
    shape(im, base, hex(0xb7bec9), ink, 4.0f);
    fill(
        im,
        [](V2 p) {
            return sdSeg(p, {50, 100}, {78, 100}, 1.6f);
        },
        hex(0x7d8593));
    fill(
        im,
        [](V2 p) {
            return sdSeg(p, {58, 112}, {70, 112}, 3.5f);
        },
        hex(0x7d8593));
}

void drawChest(Img& im, bool open) {
    Col wood = hex(0xa8612c), woodD = hex(0x6e3a17), gold = hex(0xffc93c), goldD = hex(0xc98a12);
    Col ink = hex(0x3a1f0a);
    if (open) {
        // The glow is blended first so that the chest covers its middle. The loop bounds are
        // fixed, so the image must be at least 256 px on both sides.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                float r = len(V2{x + 0.5f - 128, y + 0.5f - 110}) / 120.0f;
                // The clamp matters beyond 120 px, where 1 - r is negative and a fractional power
                // would give NaN. At 60 px the alpha is 0.5^1.6 * 0.9, about 0.3.
                float a = std::pow(clamp01(1 - r), 1.6f) * 0.9f;
                im.blend(x, y, hex(0xfff0a0), a);
            }
    }
    softShadow(
        im,
        [](V2 p) {
            return sdEllipse(p, {128, 222}, {96, 14});
        },
        {0, 0}, 6, hex(0, 0.3f));
    auto body = [](V2 p) { return sdBox(p, {128, 164}, {88, 52}, 10); };
    if (open) {
        // lid flipped back, showing its inside
        auto lid = [](V2 p) { return sdBox(p, {128, 62}, {84, 30}, 16); };
        shape(im, lid, woodD, ink, 5);
        fill(
            im,
            [](V2 p) {
                return sdBox(p, {128, 66}, {70, 20}, 10);
            },
            shadeC(woodD, 0.75f));
        fill(
            im,
            [&](V2 p) {
                // Negating a distance swaps inside and outside, so this keeps the lid minus a
                // smaller box: a gold frame 8 px wide, from 84 - 76 and 30 - 22.
                return opI(lid(p), -sdBox(p, {128, 62}, {76, 22}, 12));
            },
            gold);
        // mouth of the chest
        shape(
            im,
            [](V2 p) {
                return sdBox(p, {128, 112}, {86, 14}, 8);
            },
            hex(0x2b1408), ink, 5);
    }
    shape(im, body, wood, ink, 5);
    shadeSide(im, body, {-8, -10}, woodD);
    for (float y : {140.0f, 176.0f})
        fill(
            im,
            [&](V2 p) {
                // Adding 3 to the body's distance shrinks it by 3 px, so the board lines stop
                // short of the side outlines.
                return opI(sdSeg(p, {44, y}, {212, y}, 1.6f), body(p) + 3);
            },
            woodD);
    if (!open) {
        // The rounded box would reach y = 136; the half-plane cuts it flat at 122. That still
        // overlaps the body's top at 112, so no gap shows between them.
        auto lid = [](V2 p) { return opI(sdBox(p, {128, 92}, {88, 44}, 30), p.y - 122); };
        shape(im, lid, lighten(wood, 0.08f), ink, 5);
        shadeSide(im, lid, {-6, -8}, woodD);
        fill(
            im,
            [&](V2 p) {
                return opI(sdSeg(p, {44, 78}, {212, 78}, 1.6f), lid(p) + 3);
            },
            woodD);
        fill(
            im,
            [&](V2 p) {
                return opI(sdBox(p, {128, 118}, {88, 5}, 0), lid(p));
            },
            gold);
        for (float x : {66.0f, 190.0f})
            fill(
                im,
                [&](V2 p) {
                    // These x positions match the straps painted on the body further down, so each
                    // strap runs on from lid to body. Change both lists together.
                    return opI(sdBox(p, {x, 100}, {8, 60}, 0), lid(p));
                },
                gold);
    } else {
        fill(
            im,
            [&](V2 p) {
                return opI(sdBox(p, {128, 124}, {88, 5}, 0), body(p));
            },
            gold);
        // heap of gems spilling over the rim
        struct G {
            float x, y, s;
            uint32_t l, m, d;
        };
        const G gems[] = {
            {92, 102, 1.0f, 0x9ff7ff, 0x2fd0d6, 0x128a9c},   {128, 94, 1.25f, 0xffb3e6, 0xff4fb8, 0xb01f78},
            {164, 102, 1.0f, 0xc7ffb0, 0x5fd64a, 0x2d8a1e},  {110, 112, 0.8f, 0xfff2a8, 0xffc93c, 0xc98a12},
            {148, 114, 0.85f, 0x9ff7ff, 0x2fd0d6, 0x128a9c},
        };
        // Later gems cover earlier ones, so the two listed last sit in front. The heap comes after
        // the body and its gold band, which lets it hang over the rim.
        for (const G& g : gems) paintGem(im, {g.x, g.y}, g.s, g.l, g.m, g.d);
        for (V2 s : {V2{70, 70}, V2{186, 64}, V2{128, 44}})
            fill(
                im, [&](V2 p) { return sdPoly(p, starPts(s, 12, 3, 4, 0)); }, kWhite);
    }
    for (float x : {66.0f, 190.0f})
        fill(
            im,
            [&](V2 p) {
                return opI(sdBox(p, {x, 170}, {8, 60}, 0), body(p));
            },
            gold);
    // Darkens the right-hand 4 px of the left body strap: the strap spans x 58 to 74 and this
    // stripe 70 to 74. The next fill does the same for the right strap.
    fill(
        im,
        [&](V2 p) {
            return opI(sdBox(p, {72, 170}, {2, 60}, 0), body(p));
        },
        goldD);
    fill(
        im,
        [&](V2 p) {
            return opI(sdBox(p, {196, 170}, {2, 60}, 0), body(p));
        },
        goldD);
    // lock plate
    auto plate = [&](V2 p) { return sdBox(p, {128, open ? 142.0f : 124.0f}, {18, 22}, 6); };
    // When closed, the plate spans y 102 to 146 and bridges the lid's lower edge at 122, so it has
    // to be painted after lid and body. When open, it sits lower, on the body.
    shape(im, plate, gold, ink, 4);
    shadeSide(im, plate, {-3, -4}, goldD);
    // Must equal the plate's centre height above, or the keyhole drifts off the plate.
    float ly = open ? 142.0f : 124.0f;
    fill(
        im,
        [&](V2 p) {
            return opU(sdCircle(p, {128, ly - 4}, 5), sdBox(p, {128, ly + 5}, {2.5f, 7}, 1));
        },
        ink);
}

void drawRibbon(Img& im) {
    Col red = hex(0xe84855), redD = hex(0xa8283a), ink = hex(0x4a0e18);
    for (float sgn : {-1.0f, 1.0f}) {
        // Mirrors x about the middle of the 512 px ribbon: X(6) is 6 for the left tail and 506 for
        // the right. Mirroring also reverses the order of the corners, so sdPoly has to accept
        // both directions.
        auto X = [sgn](float x) { return 256 + sgn * (256 - x); };
        std::vector<V2> tail = {{X(6), 40}, {X(96), 40}, {X(96), 112}, {X(6), 112}, {X(34), 76}};
        shape(
            im, [&](V2 p) { return sdPoly(p, tail); }, redD, ink, 4);
        // A dark triangle just below the band's lower edge at y = 96, where the tail passes
        // behind. It goes over the tail but under the band, which makes the ribbon look folded.
        std::vector<V2> fold = {{X(62), 96}, {X(96), 96}, {X(96), 112}};
        fill(
            im, [&](V2 p) { return sdPoly(p, fold); }, shadeC(redD, 0.6f));
    }
    auto band = [](V2 p) { return sdBox(p, {256, 58}, {194, 38}, 6); };
    shape(im, band, red, ink, 4);
    fill(
        im,
        [&](V2 p) {
            return opI(band(p), sdBox(p, {256, 90}, {194, 6}, 0));
        },
        shadeC(red, 0.82f));
    fill(
        im,
        [&](V2 p) {
            return opI(band(p), sdBox(p, {256, 28}, {188, 4}, 2));
        },
        Col{1, 1, 1, 0.3f});
}

void drawRays(Img& im) {
    V2 c{128, 128};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            V2 d = V2{x + 0.5f, y + 0.5f} - c;
            float r = len(d);
            // The four pixels around the centre are skipped; the direction means little there and
            // the fade would be zero anyway.
            if (r < 1) continue;
            float ang = std::atan2(d.y, d.x);
            float seg = 2 * kPi / 14;
            // Folds the angle to its distance from the nearest ray axis, between 0 and half a
            // segment. Because 14 is whole and even, an axis falls exactly on the jump of atan2 at
            // pi, so no seam shows.
            float rel = std::fabs(std::remainder(ang, seg));
            // Angle times radius is an arc length, which keeps the edge equally sharp at any
            // distance. On a ray's axis at r = 100 this is about -9.9, so the coverage below
            // clamps to 1; on the wedge edge it is 0.5.
            float dist = (rel - seg * 0.22f) * r;  // distance to the wedge edge in pixels
            float cov = clamp01(0.5f - dist);
            // The first factor reaches zero at 128 px, and its clamp keeps the corners from
            // raising a negative number to a power. The second hides the centre, where the rays
            // become too thin to draw well.
            float fade = std::pow(clamp01(1 - r / 128), 0.8f) * smoothstep(4, 30, r);
            im.blend(x, y, kWhite, cov * fade);
        }
}

}  // namespace

Atlas buildUi() {
    Atlas a{"ui", 1024, {}};
    {
        Img im(256, 256);
        auto p = [](V2 q) { return sdBox(q, {128, 126}, {118, 116}, 36); };
        softShadow(im, p, {0, 5}, 5, hex(0, 0.22f));
        fill(im, p, kWhite);
        // The 48 px border must hold the whole rounded corner, which ends at x = 10 + 36 = 46; a
        // smaller border would let stretching distort the curve.
        a.add("panel", std::move(im), {48, 48, 48, 48});
    }
    {
        Img im(256, 256);
        auto p = [](V2 q) { return sdBox(q, {128, 128}, {120, 120}, 36); };
        fill(im, p, hex(0x1b2444, 0.88f));
        // The absolute value turns the filled box into a line: 3 px thick, centred 4 px inside the
        // edge.
        fill(
            im, [&](V2 q) { return std::fabs(p(q) + 4) - 1.5f; }, hex(0x5a6fb0, 0.5f));
        a.add("panel_dark", std::move(im), {48, 48, 48, 48});
    }
    // Shop cards, one per face of an item: locked slate, owned blue, worn gold. The floor
    // disc the character stands on sits in the stretched middle of the 9-slice.
    struct Card {
        const char* name;
        uint32_t face, rim, floor;
    };
    for (const Card& c :
         {Card{"card_locked", 0x2a3147, 0x3b4566, 0x1f2538}, Card{"card_owned", 0x3a6fd8, 0x7fb0ff, 0x2c55ad},
          Card{"card_worn", 0xf2b535, 0xfff1a8, 0xc98a1c}}) {
        Img im(256, 256);
        bevelBox(im, {128, 126}, {118, 114}, 34, hex(c.face), 10, false);
        // Repeats the raised face that bevelBox derives from a bevel of 10: centre 126 - 5 and
        // half height 114 - 5. Change them together, or the rim line is no longer parallel to the
        // face.
        auto top = [](V2 q) { return sdBox(q, {128, 121}, {118, 109}, 34); };
        fill(
            im, [&](V2 q) { return std::fabs(top(q) + 7) - 2.0f; }, withA(hex(c.rim), 0.85f));
        fill(
            im,
            [&](V2 q) {
                return sdBox(q, {128, 112}, {92, 84}, 28);
            },
            withA(hex(c.floor), 0.9f));
        a.add(c.name, std::move(im), {56, 56, 56, 56});
    }
    {
        // The highlight of the worn card and of the random unlock's pops: a glowing frame.
        Img im(256, 256);
        // A 12 px band centred on the box's edge, 6 px to each side. Its outside lies 10 px from
        // the image border, which leaves room for the glow.
        auto ring = [](V2 q) { return std::fabs(sdBox(q, {128, 128}, {112, 112}, 36)) - 6.0f; };
        softShadow(im, ring, {0, 0}, 9, hex(0xffffff, 0.55f));
        fill(im, ring, kWhite);
        a.add("card_glow", std::move(im), {60, 60, 60, 60});
    }
    const std::array<int, 4> btnBorder{60, 40, 60, 40};
    {
        Img im(256, 128);
        bevelBox(im, {128, 63}, {120, 54}, 38, kWhite, 10, false);
        // the bevel of the white button stays neutral so any tint reads
        a.add("button", std::move(im), btnBorder);
    }
    struct B {
        const char* name;
        uint32_t c;
    };
    for (B b : {B{"button_green", 0x3ccf6e}, B{"button_orange", 0xff9a1f}, B{"button_blue", 0x3a9bff},
                B{"button_red", 0xff4d5e}}) {
        Img im(256, 128);
        drawButton(im, hex(b.c), true);
        a.add(b.name, std::move(im), btnBorder);
    }
    {
        Img im(128, 128);
        auto base = [](V2 p) { return sdCircle(p, {64, 62}, 56); };
        softShadow(im, base, {0, 4}, 4, hex(0, 0.25f));
        fill(im, base, hex(0xbcc3cf));
        // The white disc is smaller and sits higher than the grey one, so grey shows mostly below:
        // their bottoms are at y 111 and 118, a 7 px lip.
        fill(
            im,
            [](V2 p) {
                return sdCircle(p, {64, 58}, 53);
            },
            kWhite);
        a.add("circle_button", std::move(im));
    }
    // Sdf is a plain function pointer, so just functions and lambdas without captures fit here.
    auto icon = [&](const char* name, Sdf s) {
        Img im(128, 128);
        whiteIcon(im, s);
        a.add(name, std::move(im));
    };
    {
        Img im(128, 128);
        paintGem(im, {64, 62}, 2.1f, 0x9ff7ff, 0x2fd0d6, 0x128a9c);
        a.add("icon_gem", std::move(im));
    }
    {
        Img im(128, 128);
        paintKey(im, 2.0f);
        a.add("icon_key", std::move(im));
    }
    icon("icon_home", house);
    icon("icon_retry", retry);
    icon("icon_play", play);
    icon("icon_settings", gear);
    icon("icon_sound_on", soundOn);
    icon("icon_sound_off", soundOff);
    icon("icon_vibrate_on", vibrateOn);
    icon("icon_vibrate_off", vibrateOff);
    icon("icon_shop", shop);
    icon("icon_lock", lockS);
    icon("icon_video", video);
    {
        Img im(128, 128);
        drawGift(im);
        a.add("icon_gift", std::move(im));
    }
    {
        Img im(128, 128);
        drawStar(im, hex(0xffc93c), hex(0x8a5200));
        a.add("icon_star", std::move(im));
    }
    {
        Img im(128, 128);
        // The same drawing in grey, so an empty star covers exactly the same outline as a full
        // one.
        drawStar(im, hex(0x9aa1ab), hex(0x4a4f58));
        a.add("icon_star_empty", std::move(im));
    }
    icon("icon_skull", skull);
    icon("icon_target", target);
    {
        Img im(128, 128);
        colourIcon(im, heart, hex(0xff4d5e), hex(0x6b0f1c));
        fill(
            im,
            [](V2 p) {
                return sdCircle(p, {44, 46}, 8);
            },
            Col{1, 1, 1, 0.6f});
        a.add("icon_heart", std::move(im));
    }
    {
        Img im(128, 128);
        drawBulb(im);
        a.add("icon_light", std::move(im));
    }
    icon("icon_close", closeX);
    icon("icon_check", check);
    icon("icon_noads", noAds);
    {
        Img im(256, 256);
        drawChest(im, false);
        a.add("chest_closed", std::move(im));
    }
    {
        Img im(256, 256);
        drawChest(im, true);
        a.add("chest_open", std::move(im));
    }
    {
        Img im(128, 32);
        fill(
            im,
            [](V2 p) {
                return sdBox(p, {64, 16}, {62, 14}, 14);
            },
            hex(0x141a2e, 0.55f));
        // An inner shadow: the pill minus a smaller one set 2 px lower. The outer spans y 2 to 30
        // and the inner 6 to 30, so the dark edge is 4 px at the top and fades to nothing at the
        // bottom.
        fill(
            im,
            [](V2 p) {
                return opI(sdBox(p, {64, 16}, {62, 14}, 14), -sdBox(p, {64, 18}, {60, 12}, 12));
            },
            hex(0, 0.35f));
        // The rounded ends finish at x = 2 + 14 = 16, exactly the border. Top and bottom borders
        // use up all 32 px of height, so the middle stretches in width alone.
        a.add("slider_bg", std::move(im), {16, 16, 16, 16});
    }
    {
        Img im(128, 32);
        fill(
            im,
            [](V2 p) {
                return sdBox(p, {64, 16}, {62, 14}, 14);
            },
            hex(0xdfe3ea));
        // The white pill ends at y = 26 and the grey one at 30, leaving a thin lip. The outer pill
        // matches slider_bg, so the two line up when stacked.
        fill(
            im,
            [](V2 p) {
                return sdBox(p, {64, 14}, {62, 12}, 12);
            },
            kWhite);
        a.add("slider_fill", std::move(im), {16, 16, 16, 16});
    }
    {
        Img im(512, 128);
        drawRibbon(im);
        // Both tails, which end at x = 96 and 416, lie inside the 100 px side borders, so
        // stretching widens the band and leaves the notches alone.
        a.add("ribbon", std::move(im), {100, 0, 100, 0});
    }
    {
        Img im(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                float r = len(V2{x + 0.5f - 128, y + 0.5f - 128}) / 128.0f;
                // The clamp makes the corners, further than 128 px from the centre, fully clear
                // and keeps the power from seeing a negative number.
                im.blend(x, y, kWhite, std::pow(clamp01(1 - r), 2.2f));
            }
        a.add("glow", std::move(im));
    }
    {
        Img im(256, 256);
        drawRays(im);
        a.add("ray_burst", std::move(im));
    }
    {
        Img im(256, 96);
        fill(
            im,
            [](V2 p) {
                return sdBox(p, {128, 48}, {124, 44}, 36);
            },
            hex(0x141a2e, 0.88f));
        a.add("toast_bg", std::move(im), {40, 40, 40, 40});
    }
    {
        Img im(64, 64);
        auto c = [](V2 p) { return sdCircle(p, {32, 31}, 24); };
        softShadow(im, c, {0, 2}, 2, hex(0, 0.3f));
        shape(im, c, hex(0xff3b4e), kWhite, 4);
        a.add("badge", std::move(im));
    }
    addGiftArt(a);
    return a;
}

}  // namespace art
