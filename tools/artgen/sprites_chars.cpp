// Characters: the assassin skins, the guards and the bullet. All seen from
// directly above, facing +x, drawn in a 128x128 frame with the pivot at the centre.
#include "sprites.hpp"

namespace art {

namespace {

// Paints top-down figures from signed-distance shapes and packs them, with the bullet, into one
// atlas. Distances are negative inside, so subtracting a number grows a shape, adding one shrinks
// it, and opI clips one shape by another. Nothing is depth sorted: later calls cover earlier ones,
// so call order is stacking order, from shadow through torso and arms to head. buildCharacters
// makes an image, sets its zoom if wanted, passes it to a draw function and adds the result to the
// atlas. The figures are written for a 128 frame with the body axis at y = 64.
const Col kInk = hex(0x1b1b2f);

// One bit per accessory, so a skin can combine several with |, and drawPlayerSkin tests each bit
// on its own. A new accessory needs the next free power of two, 512.
enum Extra : unsigned {
    kCape = 1,
    kScarf = 2,
    kHorns = 4,
    kMask = 8,
    kEars = 16,
    kSash = 32,
    kLongBlade = 64,
    kDual = 128,
    kCrown = 256,
};

// Colours are 0xRRGGBB and go through hex() when drawn. The extra colour paints the cape, scarf
// tail, mask and horns, while the sash uses trim, the outer ears use hood and the crown is a fixed
// gold. The extras field holds the Extra bits.
struct Skin {
    uint32_t cloak, hood, trim, eyes, blade, extra;
    unsigned extras;
};

// The position in this table becomes the number in the sprite names player_N and skin_icon_N, so
// reordering rows changes which skin a name shows. Both loops in buildCharacters repeat the
// literal 15 and must change with the size here. Row 0 also supplies the colours of the player
// corpse.
const Skin kSkins[15] = {
    {0x34384f, 0x272a3d, 0xe63946, 0xffffff, 0xe9eef5, 0xe63946, kScarf},                  // shadow
    {0xc62f3a, 0x8f1f2a, 0xffd166, 0xffe28a, 0xe9eef5, 0x2b2d42, kSash},                   // crimson
    {0x3f8f4f, 0x2d6b3a, 0xc9e26a, 0xf4ffb0, 0xe9eef5, 0x6b4a2b, kCape},                   // forest
    {0x2f6fc4, 0x1f4f93, 0x7fd3ff, 0xffffff, 0xdff6ff, 0xf2f5fa, kMask},                   // ocean
    {0x6d3fb3, 0x4b2a80, 0xff5fd1, 0xff8be2, 0xf3e9ff, 0xf0e6d2, kHorns},                  // violet
    {0xd6a35c, 0xa67a3c, 0x3d8fd6, 0x2b2d42, 0xe9eef5, 0x3d8fd6, kScarf | kSash},          // desert
    {0xe8edf3, 0xc4ccd8, 0x4aa3ff, 0x1f4f93, 0xdff6ff, 0x4aa3ff, kCape},                   // snow
    {0xf08a24, 0xc4621a, 0xfff1e0, 0x2b2d42, 0xe9eef5, 0xfff1e0, kEars | kScarf},          // fox
    {0x1e1f26, 0x121318, 0xff2e4c, 0xff2e4c, 0xd9dde4, 0xff2e4c, kMask | kLongBlade},      // ink
    {0xf2c12e, 0xc99412, 0x7b2fbf, 0x7b2fbf, 0xfff4c2, 0x7b2fbf, kCape | kCrown},          // gold
    {0x1f9e9a, 0x157370, 0xff3fd4, 0xff3fd4, 0x9ffcff, 0x31fff2, kSash | kDual},           // neon
    {0xf07fb0, 0xc95b8b, 0xffffff, 0x2b2d42, 0xe9eef5, 0xffffff, kEars | kScarf},          // rose
    {0x8a1c1c, 0x5c1010, 0xff8a1f, 0xffb01f, 0xffd38a, 0x2a2a2a, kHorns | kLongBlade},     // lava
    {0xbfe9f2, 0x8fcbd9, 0xffffff, 0x3ad1ff, 0xffffff, 0xdff9ff, kCape | kMask},           // ghost
    {0x243a7a, 0x17275a, 0xf2c12e, 0xf2c12e, 0xfff4c2, 0xc62f3a, kCape | kCrown | kDual},  // royal
};

// Paints a blade pointing along +x from the hand, turned by ang about the hand. The caller must
// draw the fist afterwards, because the handle and the middle of the guard run underneath it.
void drawBlade(Img& im, V2 hand, float length, Col blade, Col guard, float ang) {
    // Coordinates are offsets from the hand, so the handle, blade, edge and guard all turn
    // together as one rigid piece.
    auto P = [&](float x, float y) { return rotAbout(hand + V2{x, y}, hand, ang); };
    // handle under the fist
    shape(
        im, [&](V2 p) { return sdSeg(p, P(-8, 0), P(2, 0), 3.0f); }, hex(0x3a2a22), kInk, 2.5f);
    // The blade narrows over its last 9 units: length 28 puts the shoulders at 19 and the tip at
    // 28. A length of 15 or less would bring the shoulders back to the root at 6 and spoil the
    // outline.
    std::vector<V2> b = {P(6, -4.5f), P(length - 9, -4.0f), P(length, 0), P(length - 9, 4.0f), P(6, 4.5f)};
    shape(
        im, [&](V2 p) { return sdPoly(p, b); }, blade, kInk, 2.5f);
    // bright cutting edge
    fill(
        im, [&](V2 p) { return sdSeg(p, P(8, -2.0f), P(length - 7, -1.5f), 1.0f); }, Col{1, 1, 1, 0.9f});
    // The guard comes after the blade so that it hides the square root of the blade at x = 6.
    shape(
        im, [&](V2 p) { return sdSeg(p, P(5, -8), P(5, 8), 2.5f); }, guard, kInk, 2.0f);
}

// Draws one living skin, facing +x. Cape and scarf go first so the torso covers their roots, the
// blades go before the gloves so the fists close over the handles, and the face goes on the hood
// before the eyes.
void drawPlayerSkin(Img& im, const Skin& s) {
    Col cloak = hex(s.cloak), cloakD = shadeC(cloak, 0.72f);
    Col hood = hex(s.hood), hoodD = shadeC(hood, 0.7f), hoodL = lighten(hood, 0.35f);
    Col trim = hex(s.trim), extra = hex(s.extra), blade = hex(s.blade);
    Col glove = mixc(hex(0x23232f), trim, 0.15f);
    // These two literals are the cloak colours of the ink and lava rows in kSkins. The match is by
    // colour value, so recolouring either row without updating this test drops its lighter glove.
    if (s.cloak == 0x1e1f26 || s.cloak == 0x8a1c1c) glove = hex(0x3a3a48);

    softShadow(
        im,
        [](V2 p) {
            return sdEllipse(p, {62, 64}, {28, 38});
        },
        {3, 5}, 6, hex(0, 0.3f));

    if (s.extras & kCape) {
        auto cape = [](V2 p) {
            return sdPoly(p, {{60, 32}, {60, 96}, {34, 110}, {14, 96}, {8, 64}, {14, 32}, {34, 18}}) - 2.0f;
        };
        shape(im, cape, extra, kInk);
        shadeSide(im, cape, {-7, -6}, shadeC(extra, 0.75f));
        // The folds fan out towards the hem: the outer ones run from y = 44 to 34 and from 84 to
        // 94, while the middle one stays at 64. Clipping by cape(p) keeps their round ends off the
        // background.
        for (float y : {44.0f, 64.0f, 84.0f})
            fill(
                im,
                [&](V2 p) {
                    return opI(sdSeg(p, {48, y}, {16, y + (y - 64) * 0.5f}, 1.2f), cape(p));
                },
                withA(shadeC(extra, 0.6f), 0.8f));
    }
    if (s.extras & kScarf) {
        auto tail = [](V2 p) {
            // Both segments meet at {28, 88} and are united before outlining, so no ink line
            // crosses the bend.
            return opU(sdSeg(p, {46, 74}, {28, 88}, 5.5f), sdSeg(p, {28, 88}, {12, 84}, 4.5f));
        };
        shape(im, tail, extra, kInk);
    }

    // shoulders / torso
    auto body = [](V2 p) { return sdEllipse(p, {58, 64}, {21, 33}); };
    shape(im, body, cloak, kInk);
    shadeSide(im, body, {-6, -7}, cloakD);
    if (s.extras & kSash)
        fill(
            im,
            [&](V2 p) {
                // Both ends of the sash lie just outside the torso ellipse, and the intersection
                // trims them to its curve.
                return opI(sdSeg(p, {44, 36}, {72, 92}, 4.5f), body(p));
            },
            trim);

    // arms reaching forward
    bool dual = s.extras & kDual;
    // With two blades the upper hand moves forward and outward, to make room for a weapon of its
    // own. The arm, the second blade and the glove all read this point, so they stay joined.
    V2 handTop = dual ? V2{84, 42} : V2{80, 46};
    V2 handBot{86, 84};
    shape(
        im,
        [&](V2 p) {
            return sdSeg(p, {60, 38}, handTop, 7.0f);
        },
        cloakD, kInk);
    shape(
        im,
        [&](V2 p) {
            return sdSeg(p, {60, 90}, handBot, 7.5f);
        },
        cloakD, kInk);
    float bladeLen = (s.extras & kLongBlade) ? 34.0f : 28.0f;
    drawBlade(im, handBot, bladeLen, blade, trim, -0.08f);
    if (dual) drawBlade(im, handTop, 26.0f, blade, trim, 0.1f);
    shape(
        im, [&](V2 p) { return sdCircle(p, handTop, 6.5f); }, glove, kInk, 2.5f);
    shape(
        im, [&](V2 p) { return sdCircle(p, handBot, 6.5f); }, glove, kInk, 2.5f);

    // ears / horns sit behind the hood edge
    if (s.extras & kEars) {
        for (float sgn : {-1.0f, 1.0f}) {
            // The base of the ear lies under the hood, which is drawn later with a radius of 18.5
            // about {60, 64}. For sgn = 1 the hood reaches y = 82.5 and the ear tip at 94 sticks
            // out.
            std::vector<V2> e = {{50, 64 + sgn * 12}, {64, 64 + sgn * 16}, {52, 64 + sgn * 30}};
            shape(
                im, [&](V2 p) { return sdPoly(p, e) - 1.5f; }, hood, kInk);
            std::vector<V2> in = {{53, 64 + sgn * 16}, {60, 64 + sgn * 18}, {53, 64 + sgn * 25}};
            fill(
                im, [&](V2 p) { return sdPoly(p, in); }, hex(0xffb3c7));
        }
    }

    // hooded head with a dark face opening toward +x
    auto head = [](V2 p) {
        // The triangle gives the hood its point at the back, reaching x = 31 where the circle
        // alone would stop at 41.5. The smooth union rounds the corners where the two meet.
        return opSmoothU(sdCircle(p, {60, 64}, 18.5f), sdPoly(p, {{48, 55}, {31, 64}, {48, 73}}), 4.0f);
    };
    shape(im, head, hood, kInk);
    shadeSide(im, head, {-5, -6}, hoodD);
    fill(
        im,
        [&](V2 p) {
            // Adding 3 to the head distance keeps the highlight 3 units inside the hood edge. The
            // circle by itself would reach 17.6 from the hood centre, past the 15.5 allowed here.
            return opI(sdCircle(p, {53, 56}, 7.0f), head(p) + 3);
        },
        withA(hoodL, 0.7f));
    // The second circle shares the hood's centre but is 3 units smaller, which leaves a strip of
    // hood in front of the face: the opening ends at x = 75.5 and the hood at 78.5.
    auto face = [](V2 p) { return opI(sdCircle(p, {72, 64}, 11.5f), sdCircle(p, {60, 64}, 15.5f)); };
    if (s.extras & kMask) {
        fill(im, face, extra);
        fill(
            im,
            [&](V2 p) {
                // The dark box starts at x = 64 while the face starts at 60.5, so the mask colour
                // stays visible as a band behind the eyes and as slivers at the sides.
                return opI(sdBox(p, {72, 64}, {8, 9}, 2), face(p));
            },
            hex(0x141422));
    } else {
        fill(im, face, hex(0x141422));
    }
    Col eye = hex(s.eyes);
    for (float y : {58.5f, 69.5f}) {
        fill(
            im,
            [&](V2 p) {
                return sdEllipse(p, {70.5f, y}, {2.6f, 3.6f});
            },
            eye);
    }
    // Unlike the ears, the horns are painted after the hood and lie on top of it, so their base at
    // 14 units from the axis is visible.
    if (s.extras & kHorns) {
        for (float sgn : {-1.0f, 1.0f}) {
            std::vector<V2> h = {{55, 64 + sgn * 14}, {65, 64 + sgn * 14}, {76, 64 + sgn * 33}};
            shape(
                im, [&](V2 p) { return sdPoly(p, h) - 1.0f; }, extra, kInk, 2.5f);
            shadeSide(
                im, [&](V2 p) { return sdPoly(p, h) - 1.0f; }, {-3, 0}, shadeC(extra, 0.78f));
        }
    }
    if (s.extras & kCrown) {
        // a little circlet on top of the hood
        shape(
            im,
            [&](V2 p) {
                return sdBox(p, {55, 64}, {5, 11}, 3);
            },
            hex(0xf2c12e), kInk, 2.0f);
        fill(
            im,
            [&](V2 p) {
                return sdCircle(p, {55, 64}, 2.6f);
            },
            hex(0xe63946));
    }
    // trim stitch on the hood rim
    fill(
        im,
        [&](V2 p) {
            // The ring has the radius of the face opening, 15.5, and the circle keeps just its
            // front part, so the trim follows the edge of the face instead of circling the whole
            // hood.
            return opI(sdRing(p, {60, 64}, 15.5f, 1.2f), sdCircle(p, {74, 64}, 13.0f));
        },
        withA(trim, 0.9f));
}

// Blood splat used under corpses and as an effect.
void drawSplat(Img& im, V2 c, float R, int seed, float alpha) {
    Col dark = hex(0x9e1622, alpha), mid = hex(0xd1232f, alpha), hi = hex(0xf04a55, alpha);
    float ph1 = hashf(seed, 1) * 6.28f, ph2 = hashf(seed, 2) * 6.28f;
    // The rim is a circle whose radius wobbles by at most 0.16 + 0.09, so R = 34 gives between
    // 25.5 and 42.5. The wave counts 5 and 11 must stay whole numbers, or the rim would show a
    // step where atan2 jumps from pi to -pi.
    auto blob = [=](V2 p, float scale) {
        V2 d = p - c;
        float a = std::atan2(d.y, d.x);
        float r = R * scale * (1.0f + 0.16f * std::sin(5 * a + ph1) + 0.09f * std::sin(11 * a + ph2));
        // With a wobbling radius this is not a true distance; the factor lowers its slope without
        // moving the zero line, so the outline stays where it was.
        return (len(d) - r) * 0.85f;
    };
    auto drops = [=](V2 p) {
        float d = 1e9f;
        // The hash keys 10, 30 and 50 plus i give angle, distance and size separate inputs. More
        // than 20 drops would make the ranges overlap and tie one drop's angle to another's
        // distance.
        for (int i = 0; i < 9; ++i) {
            float a = hashf(seed, 10 + i) * 6.283f;
            // With R = 34 and a hash of 0.5 the drop sits 46.75 from the centre and has a radius
            // of 3.91, so it lands outside the widest rim of 42.5.
            float dist = R * (1.15f + 0.45f * hashf(seed, 30 + i));
            float r = R * (0.07f + 0.09f * hashf(seed, 50 + i));
            V2 q = c + V2{std::cos(a), std::sin(a)} * dist;
            d = std::min(d, sdCircle(p, q, r));
            // A thin neck, 0.45 of the drop's radius, ties the drop back to the blob so it reads
            // as a spurt.
            d = std::min(d, sdSeg(p, c + V2{std::cos(a), std::sin(a)} * (R * 0.8f), q, r * 0.45f));
        }
        return d;
    };
    fill(
        im, [&](V2 p) { return std::min(blob(p, 1.0f), drops(p)); }, dark);
    // The middle tone uses a smaller blob and drops shrunk by 1.5, which leaves the dark layer
    // showing as a rim. A drop with a radius below 1.5 stays fully dark.
    fill(
        im, [&](V2 p) { return std::min(blob(p, 0.88f), drops(p) + 1.5f); }, mid);
    fill(
        im,
        [&](V2 p) {
            // Subtracting the offset from the sample point moves the highlight by that offset, up
            // and to the left.
            return blob(p - V2{-R * 0.22f, -R * 0.22f}, 0.38f);
        },
        hi);
}

// Palette for a living guard. drawGuardBase and drawGuardArms read just uni; the other colours are
// passed on by the individual guard functions where they need them.
struct GuardLook {
    Col uni, cap, skin, gun;
};

// Lays down the shadow and torso, so it must run before the arms, weapon and head. The heavy build
// widens the torso from 20 x 31 to 24 x 37 and swaps the cloth shoulder patches for round metal
// pads.
void drawGuardBase(Img& im, const GuardLook& g, bool heavy) {
    Col uniD = shadeC(g.uni, 0.72f);
    V2 rad = heavy ? V2{24, 37} : V2{20, 31};
    softShadow(
        im,
        [&](V2 p) {
            return sdEllipse(p, {62, 64}, rad + V2{6, 6});
        },
        {3, 5}, 6, hex(0, 0.3f));
    auto body = [&](V2 p) { return sdEllipse(p, {58, 64}, rad); };
    shape(im, body, g.uni, kInk);
    shadeSide(im, body, {-6, -7}, uniD);
    if (heavy) {
        for (float sgn : {-1.0f, 1.0f}) {
            auto pad = [&](V2 p) { return sdCircle(p, {56, 64 + sgn * 31}, 12.5f); };
            shape(im, pad, hex(0x9aa7b8), kInk);
            shadeSide(im, pad, {-4, -4}, hex(0x6d7a8c));
            fill(
                im,
                [&](V2 p) {
                    // The 4 unit shift up and left is not mirrored by sgn: the shines sit at y =
                    // 29 and 91 for pads at 33 and 95, so both pads look lit from the same side.
                    return sdCircle(p, {52, 60 + sgn * 31}, 3.5f);
                },
                Col{1, 1, 1, 0.55f});
        }
        // chest plate ridges
        for (float x : {46.0f, 66.0f})
            fill(
                im,
                [&](V2 p) {
                    // Adding 4 to the torso distance ends the ridges 4 units short of its outline.
                    return opI(sdSeg(p, {x, 44}, {x, 84}, 1.5f), body(p) + 4);
                },
                withA(shadeC(g.uni, 0.6f), 0.9f));
    } else {
        for (float sgn : {-1.0f, 1.0f})
            fill(
                im,
                [&](V2 p) {
                    return opI(sdBox(p, {57, 64 + sgn * 24}, {8, 4}, 2), body(p));
                },
                uniD);
    }
}

// The gun lies on the axis y = 64 and starts at x = 80, so length 34 ends at 114. The thick
// argument is half the width: 5.5 gives a barrel 11 units across.
void drawGun(Img& im, Col gun, float length, float thick) {
    auto g = [&](V2 p) { return sdBox(p, {80 + length * 0.5f, 64}, {length * 0.5f, thick}, 2.0f); };
    shape(im, g, gun, kInk);
    fill(
        im,
        [&](V2 p) {
            return sdBox(p, {80 + length * 0.5f, 62.5f}, {length * 0.5f - 3, 1.2f}, 1);
        },
        withA(lighten(gun, 0.4f), 0.9f));
    fill(
        im,
        [&](V2 p) {
            // The muzzle band is 5 units long and 1.5 wider than the barrel on each side; for
            // length 34 it covers x = 109.5 to 114.5.
            return sdBox(p, {80 + length - 2, 64}, {2.5f, thick + 1.5f}, 1);
        },
        shadeC(gun, 0.6f));
}

// Shoulders sit 4 units inside sy, at y = 38 and 90, or 32 and 96 when heavy. Pass the same two
// points to drawHands afterwards, or the hands come loose from the sleeves.
void drawGuardArms(Img& im, const GuardLook& g, V2 hTop, V2 hBot, bool heavy) {
    Col uniD = shadeC(g.uni, 0.78f);
    float r = heavy ? 8.5f : 7.0f;
    float sy = heavy ? 36.0f : 30.0f;
    shape(
        im,
        [&](V2 p) {
            return sdSeg(p, {60, 64 - sy + 4}, hTop, r);
        },
        uniD, kInk);
    shape(
        im,
        [&](V2 p) {
            return sdSeg(p, {60, 64 + sy - 4}, hBot, r);
        },
        uniD, kInk);
}

// Kept apart from drawGuardArms so that a gun, stick or sack can be painted between the sleeves
// and the hands that hold it.
void drawHands(Img& im, Col skin, V2 a, V2 b) {
    shape(
        im, [&](V2 p) { return sdCircle(p, a, 6.0f); }, skin, kInk, 2.5f);
    shape(
        im, [&](V2 p) { return sdCircle(p, b, 6.0f); }, skin, kInk, 2.5f);
}

void drawCapHead(Img& im, Col cap, V2 c, float r) {
    Col capD = shadeC(cap, 0.65f);
    shape(
        im,
        [&](V2 p) {
            // The brim scales with the head: for r = 15.5 at x = 58 it ends at 78.15, while the
            // crown ends at 73.5. It is drawn before the crown, which hides its back half.
            return opI(sdEllipse(p, c + V2{r * 0.75f, 0}, {r * 0.55f, r * 0.8f}), p.x - (c.x + r * 1.3f));
        },
        capD, kInk);
    auto head = [&](V2 p) { return sdCircle(p, c, r); };
    shape(im, head, cap, kInk);
    shadeSide(im, head, {-4, -5}, capD);
    fill(
        im,
        [&](V2 p) {
            return sdCircle(p, c + V2{-r * 0.35f, -r * 0.35f}, r * 0.3f);
        },
        Col{1, 1, 1, 0.35f});
}

// The colours and hand points set the pattern for the other guards; drawGuardDead repeats these
// colour values, so recolour both together.
void drawGuard(Img& im) {
    GuardLook g{hex(0x5b6f93), hex(0x2e3b5c), hex(0xf1c27d), hex(0x2d3142)};
    drawGuardBase(im, g, false);
    drawGuardArms(im, g, {84, 59}, {82, 70}, false);
    drawGun(im, g.gun, 34, 5.5f);
    drawHands(im, g.skin, {84, 59}, {82, 70});
    drawCapHead(im, g.cap, {58, 64}, 15.5f);
    fill(
        im,
        [&](V2 p) {
            return sdCircle(p, {60, 64}, 3.2f);
        },
        hex(0xf2c12e));
}

void drawGuardShield(Img& im) {
    GuardLook g{hex(0x56637a), hex(0x8a97a8), hex(0xe0b07a), hex(0x22252e)};
    drawGuardBase(im, g, true);
    drawGuardArms(im, g, {86, 58}, {84, 71}, true);
    drawGun(im, g.gun, 40, 7.0f);
    // The heavy guard wears gloves, so a fixed dark colour goes in here in place of g.skin.
    drawHands(im, hex(0x3a3f4b), {86, 58}, {84, 71});
    // helmet with a crest and a visor slit facing forward
    auto helm = [](V2 p) { return sdCircle(p, {58, 64}, 18.0f); };
    shape(im, helm, g.cap, kInk);
    shadeSide(im, helm, {-5, -5}, shadeC(g.cap, 0.7f));
    fill(
        im,
        [](V2 p) {
            return opI(sdRing(p, {58, 64}, 13.0f, 2.6f), p.x - 66);
        },
        hex(0x1b1e27));
    shape(
        im,
        [](V2 p) {
            return sdSeg(p, {42, 64}, {66, 64}, 3.0f);
        },
        hex(0xc74a4a), kInk, 2.0f);
    fill(
        im,
        [](V2 p) {
            return sdCircle(p, {52, 57}, 4.0f);
        },
        Col{1, 1, 1, 0.45f});
}

void drawGuardBonus(Img& im) {
    // This guard carries no gun, so the last colour is just a filler.
    GuardLook g{hex(0xf5c230), hex(0xb3761c), hex(0xf6cf9f), hex(0)};
    drawGuardBase(im, g, false);
    // arms hugging a little sack of coins
    drawGuardArms(im, g, {82, 54}, {82, 74}, false);
    auto sack = [](V2 p) {
        // The small circle at x = 80 forms the neck of the sack, blended into the belly at 90 so
        // the outline has no notch. The tie is drawn across that neck.
        return opSmoothU(sdCircle(p, {90, 64}, 11.0f), sdCircle(p, {80, 64}, 5.0f), 3.0f);
    };
    shape(im, sack, hex(0xc9893a), kInk);
    shadeSide(im, sack, {-4, -4}, hex(0x9c6424));
    fill(
        im,
        [](V2 p) {
            return sdSeg(p, {80, 58}, {80, 70}, 1.6f);
        },
        hex(0x5a3a1a));
    shape(
        im,
        [](V2 p) {
            return sdCircle(p, {92, 64}, 4.0f);
        },
        hex(0xffe066), hex(0x9c6424), 1.5f);
    drawHands(im, g.skin, {82, 54}, {82, 74});
    // round friendly face: hair at the back, smile toward the front
    auto head = [](V2 p) { return sdCircle(p, {60, 64}, 16.0f); };
    shape(im, head, g.skin, kInk);
    fill(
        im,
        [&](V2 p) {
            // The hair is the part of the head behind x = 60, since the second circle reaches 46 +
            // 14. It is cut with the head's own distance, so both share one edge.
            return opI(head(p), sdCircle(p, {46, 64}, 14.0f));
        },
        hex(0x6b3f1f));
    shadeSide(im, head, {-4, -5}, withA(hex(0xc98d5a), 0.6f));
    for (float y : {58.0f, 70.0f})
        fill(
            im,
            [&](V2 p) {
                return sdCircle(p, {67, y}, 2.2f);
            },
            kInk);
    for (float y : {54.0f, 74.0f})
        fill(
            im,
            [&](V2 p) {
                return sdCircle(p, {66, y}, 3.0f);
            },
            hex(0xff8a8a, 0.7f));
    fill(
        im,
        [](V2 p) {
            // The arc spans 0.9 radians either side of +x, so the smile bulges to x = 73, towards
            // the front of the face, whose edge is at 76.
            return sdArc(p, {67, 64}, 6.0f, 1.3f, -0.9f, 0.9f);
        },
        kInk);
}

void drawGuardTut(Img& im) {
    GuardLook g{hex(0x5fae4e), hex(0xd9b77e), hex(0xd9b77e), hex(0x8a5a2b)};
    drawGuardBase(im, g, false);
    // target painted on the chest
    for (int i = 0; i < 3; ++i) {
        // The radii are 13, 8.5 and 4, painted from large to small because the reverse order would
        // bury the inner rings. The head comes later and covers the target from x = 44.5 onwards
        // along the centre line.
        float r = 13.0f - i * 4.5f;
        fill(
            im,
            [&](V2 p) {
                return sdCircle(p, {50, 64}, r);
            },
            i % 2 == 0 ? hex(0xf4f4f4) : hex(0xe84855));
    }
    drawGuardArms(im, g, {84, 59}, {82, 70}, false);
    shape(
        im,
        [](V2 p) {
            return sdSeg(p, {80, 64}, {108, 64}, 3.5f);
        },
        hex(0xa8713a), kInk);
    drawHands(im, hex(0xd9b77e), {84, 59}, {82, 70});
    // burlap sack head with stitched seams
    auto head = [](V2 p) { return sdCircle(p, {60, 64}, 15.5f); };
    shape(im, head, g.cap, kInk);
    shadeSide(im, head, {-4, -5}, hex(0xb08f58));
    fill(
        im,
        [](V2 p) {
            return sdSeg(p, {48, 64}, {72, 64}, 1.2f);
        },
        hex(0x7a5a30));
    for (float x : {52.0f, 58.0f, 64.0f, 70.0f})
        fill(
            im,
            [&](V2 p) {
                return sdSeg(p, {x, 61}, {x, 67}, 1.0f);
            },
            hex(0x7a5a30));
    for (float y : {57.0f, 71.0f}) {
        fill(
            im,
            [&](V2 p) {
                return sdSeg(p, {68, y - 2.5f}, {73, y + 2.5f}, 1.2f);
            },
            kInk);
        fill(
            im,
            [&](V2 p) {
                return sdSeg(p, {68, y + 2.5f}, {73, y - 2.5f}, 1.2f);
            },
            kInk);
    }
}

// The crosses are centred 4 units in front of c and 5.5 to each side of it, so a head at {90, 64}
// gets them at {94, 58.5} and {94, 69.5}.
void drawXEyes(Img& im, V2 c) {
    for (float dy : {-5.5f, 5.5f}) {
        V2 e = c + V2{4, dy};
        fill(
            im,
            [&](V2 p) {
                return sdSeg(p, e + V2{-2.5f, -2.5f}, e + V2{2.5f, 2.5f}, 1.2f);
            },
            kInk);
        fill(
            im,
            [&](V2 p) {
                return sdSeg(p, e + V2{-2.5f, 2.5f}, e + V2{2.5f, -2.5f}, 1.2f);
            },
            kInk);
    }
}

// Body sprawled on its back: legs toward -x, head toward +x.
void drawSprawled(Img& im, Col uni, Col limbs, Col boots, Col headCol, bool hooded) {
    // Limbs are painted first and the torso last, so the torso covers the hips and shoulders. The
    // boots colour also paints the hands.
    Col uniD = shadeC(uni, 0.72f);
    for (float sgn : {-1.0f, 1.0f}) {
        V2 hip{46, 64 + sgn * 7}, foot{22, 64 + sgn * 20};
        shape(
            im, [&](V2 p) { return sdSeg(p, hip, foot, 7.0f); }, limbs, kInk);
        shape(
            im,
            [&](V2 p) {
                return sdCircle(p, foot + V2{-2, 0}, 7.0f);
            },
            boots, kInk, 2.5f);
        V2 sh{74, 64 + sgn * 14}, hand{86, 64 + sgn * 36};
        shape(
            im, [&](V2 p) { return sdSeg(p, sh, hand, 6.0f); }, uniD, kInk);
        shape(
            im, [&](V2 p) { return sdCircle(p, hand, 5.5f); }, boots, kInk, 2.5f);
    }
    auto torso = [](V2 p) { return sdBox(p, {62, 64}, {18, 17}, 9); };
    shape(im, torso, uni, kInk);
    shadeSide(im, torso, {-5, -6}, uniD);
    auto head = [](V2 p) { return sdCircle(p, {90, 64}, 13.0f); };
    shape(im, head, headCol, kInk);
    if (hooded)
        fill(
            im,
            [](V2 p) {
                // The opening is cut 2 units inside the hood's radius of 13, so a rim of hood
                // remains around the dark face.
                return opI(sdCircle(p, {93, 64}, 9.0f), sdCircle(p, {90, 64}, 11.0f));
            },
            hex(0x141422));
    else
        shadeSide(im, head, {-3, -4}, shadeC(headCol, 0.8f));
    drawXEyes(im, {90, 64});
    if (hooded) {
        // the X marks need to read on a dark face
        for (float dy : {-5.5f, 5.5f}) {
            // This repeats the position drawXEyes works out from {90, 64}; move both together. The
            // white strokes are shorter and thinner than the ink ones, which stay visible around
            // them as an outline.
            V2 e = V2{94, 64 + dy};
            fill(
                im,
                [&](V2 p) {
                    return sdSeg(p, e + V2{-2, -2}, e + V2{2, 2}, 1.0f);
                },
                hex(0xffffff));
            fill(
                im,
                [&](V2 p) {
                    return sdSeg(p, e + V2{-2, 2}, e + V2{2, -2}, 1.0f);
                },
                hex(0xffffff));
        }
    }
}

void drawGuardDead(Img& im) {
    drawSplat(im, {66, 66}, 34, 7, 0.95f);
    // dropped gun
    shape(
        im,
        [](V2 p) {
            // It is the sample point that gets rotated, about the gun's own centre, so the gun
            // tilts in place without changing position.
            return sdBox(rotAbout(p, {28, 100}, 0.5f), {28, 100}, {13, 3.5f}, 1.5f);
        },
        hex(0x2d3142), kInk);
    drawSprawled(im, hex(0x5b6f93), hex(0x3b4a68), hex(0x23232f), hex(0xf1c27d), false);
    // cap knocked off
    shape(
        im,
        [](V2 p) {
            return sdCircle(p, {110, 26}, 10.0f);
        },
        hex(0x2e3b5c), kInk);
}

void drawPlayerDead(Img& im) {
    // There is one corpse sprite, in the colours of skin 0. The scarf is therefore drawn directly
    // below, without testing the extras bits.
    const Skin& s = kSkins[0];
    drawSplat(im, {64, 64}, 34, 3, 0.95f);
    shape(
        im,
        [](V2 p) {
            return sdPoly(p, {{96, 104}, {122, 96}, {124, 99}, {98, 108}});
        },
        hex(s.blade), kInk, 2.5f);
    drawSprawled(im, hex(s.cloak), shadeC(hex(s.cloak), 0.8f), hex(0x23232f), hex(s.hood), true);
    shape(
        im,
        [](V2 p) {
            return opU(sdSeg(p, {78, 50}, {60, 30}, 4.5f), sdSeg(p, {60, 30}, {44, 34}, 3.5f));
        },
        hex(s.extra), kInk, 2.5f);
}

void drawBullet(Img& im) {
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            float r = len(V2{x + 0.5f - 16, y + 0.5f - 16}) / 16.0f;
            // The glow fades with the square of the distance left to the edge: halfway out it is
            // 0.25 * 0.85, about 0.21. Clamping keeps the corners, where r is above 1, from
            // squaring a negative into a visible glow.
            float a = std::pow(clamp01(1 - r), 2.0f) * 0.85f;
            im.blend(x, y, hex(0xff8c1a), a);
        }
    shape(
        im,
        [](V2 p) {
            return sdCircle(p, {16, 16}, 6.0f);
        },
        hex(0xffd23f), hex(0xe0561b), 1.5f);
    fill(
        im,
        [](V2 p) {
            return sdCircle(p, {14.5f, 14.5f}, 2.6f);
        },
        hex(0xffffff));
}

// Quarter turn counter-clockwise: a character facing +x ends up facing up.
Img turnUp(const Img& in) {
    // Width and height are swapped so that a frame that is not square still fits after the turn.
    Img out(in.h, in.w);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            // The top row of the output reads the last column of the input, which is where the
            // figure faces; the input's top row becomes the left column.
            const float* s = in.at(in.w - 1 - y, x);
            std::copy(s, s + 4, out.at(x, y));
        }
    return out;
}

}  // namespace

Atlas buildCharacters() {
    Atlas a{"characters", 1024, {}};
    for (int i = 0; i < 15; ++i) {
        Img im(128, 128);
        // These fields must be set before drawing, since the draw functions keep using coordinates
        // of the 128 frame whatever the image size.
        im.scale = 1.14f;
        im.from = {58, 64};
        im.to = {60, 64};
        drawPlayerSkin(im, kSkins[i]);
        a.add("player_" + std::to_string(i), std::move(im));
    }
    // Shop, gift and prize-box icons: the same skin, larger, standing up in its card.
    for (int i = 0; i < 15; ++i) {
        Img im(192, 192);
        im.scale = 1.62f;
        im.from = {62, 64};
        im.to = {96, 96};
        drawPlayerSkin(im, kSkins[i]);
        // The turn works on finished pixels, after the figure has been drawn facing +x.
        a.add("skin_icon_" + std::to_string(i), turnUp(im));
    }
    // Wraps one draw function: create the image, set the zoom, draw, store. The zoom points are
    // meant for a 128 frame, so the 32 pixel bullet must pass false.
    auto make = [&](const char* name, void (*fn)(Img&), int size = 128, bool zoom = true) {
        Img im(size, size);
        if (zoom) {
            im.scale = 1.12f;
            im.from = {64, 64};
            im.to = {60, 64};
        }
        fn(im);
        a.add(name, std::move(im));
    };
    // The corpses go without zoom because the limbs, splat and dropped gear spread much further
    // over the frame than a standing figure.
    make("player_dead", drawPlayerDead, 128, false);
    make("guard", drawGuard);
    make("guard_shield", drawGuardShield);
    make("guard_bonus", drawGuardBonus);
    make("guard_tut", drawGuardTut);
    make("guard_dead", drawGuardDead, 128, false);
    make("bullet", drawBullet, 32, false);
    return a;
}

// Gives the other sheets access to drawSplat, which is local to this file, at full opacity.
void paintSplat(Img& im, V2 c, float r, int seed) {
    drawSplat(im, c, r, seed, 1.0f);
}

}  // namespace art
