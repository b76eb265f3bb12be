// The start-up sheet: the game's emblem (a crescent moon behind a drawn blade on a night disc)
// and the no-connection sign.
#include "sprites.hpp"

namespace art {

namespace {

void drawEmblem(Img& im) {
    const V2 c{256, 256};
    const Col ink = hex(0x0b0f1c);
    // night disc with a soft glow and a thin gold rim
    softShadow(
        im, [&](V2 p) { return sdCircle(p, c, 214); }, {0, 0}, 26, hex(0x5b7cff, 0.45f));
    fillP(
        im, [&](V2 p) { return sdCircle(p, c, 206); },
        [&](V2 p) {
            float t = clamp01((p.y - 50) / 412);
            return mixc(hex(0x2a3a78), hex(0x0f1530), t);
        });
    fill(
        im, [&](V2 p) { return sdRing(p, c, 202, 5); }, hex(0xffc93c));
    // stars
    const V2 stars[] = {{150, 150}, {340, 120}, {380, 200}, {130, 260}, {190, 96}, {300, 360}};
    const float sizes[] = {7, 5, 4, 4, 3, 3};
    for (int i = 0; i < 6; ++i)
        fill(
            im, [&](V2 p) { return sdPoly(p, starPts(stars[i], sizes[i] * 2.2f, sizes[i] * 0.7f, 4, 0)); },
            Col{1, 1, 1, 0.85f});
    // crescent moon, upper right
    auto moon = [&](V2 p) { return opS(sdCircle(p, {300, 200}, 92), sdCircle(p, {338, 170}, 82)); };
    softShadow(im, moon, {0, 0}, 14, hex(0xfff2b0, 0.5f));
    fill(im, moon, hex(0xfff2c4));
    // the blade: a long curved edge from lower left to upper right, with guard and grip
    const float ang = -0.78f;  // radians, the blade rises to the right
    auto local = [&](V2 p) { return rot(p - c, -ang); };
    auto blade = [&](V2 p) {
        V2 q = local(p);
        float bend = 0.0009f * q.x * q.x;  // a slight curve along the edge
        q.y += bend;
        float body = sdBox(q, {70, 0}, {150, 11}, 0);
        float tip = sdPoly(q, {{220, -11}, {262, 6}, {220, 11}});
        return opU(body, tip);
    };
    auto guard = [&](V2 p) { return sdBox(local(p), {-88, 0}, {9, 34}, 5); };
    auto grip = [&](V2 p) { return sdBox(local(p), {-142, 0}, {48, 12}, 6); };
    softShadow(
        im, [&](V2 p) { return opU(blade(p), opU(guard(p), grip(p))); }, {0, 6}, 6, hex(0, 0.45f));
    shape(im, blade, hex(0xe8eef8), ink, 4);
    fill(
        im,
        [&](V2 p) {
            V2 q = local(p);
            q.y += 0.0009f * q.x * q.x;
            return sdBox(q, {70, -5}, {146, 3}, 0);
        },
        hex(0xffffff));
    shape(im, guard, hex(0xffc93c), ink, 4);
    shape(im, grip, hex(0x8c1c2a), ink, 4);
    for (int k = 0; k < 4; ++k)
        fill(
            im,
            [&](V2 p) {
                return sdSeg(local(p), {-178.0f + k * 22, -10}, {-166.0f + k * 22, 10}, 2.5f);
            },
            hex(0x2b0a10));
}

// Signal arcs over a dot, struck through: the no-connection notice.
void drawNoConnection(Img& im) {
    const V2 c{128, 176};
    const Col white{1, 1, 1, 1}, red = hex(0xff4d5e), ink = hex(0x0b0f1c);
    auto waves = [&](V2 p) {
        float d = sdCircle(p, c, 18);
        for (int k = 1; k <= 3; ++k) d = opU(d, sdArc(p, c, 40.0f * k, 11, -kPi * 0.75f, -kPi * 0.25f));
        return d;
    };
    softShadow(im, waves, {0, 4}, 4, hex(0, 0.3f));
    fill(im, waves, white);
    auto slash = [](V2 p) { return sdSeg(p, {52, 40}, {204, 216}, 13); };
    shape(im, slash, red, ink, 5);
}

}  // namespace

Atlas buildSplash() {
    Atlas a;
    a.name = "splash";
    a.width = 780;
    Img im(512, 512);
    drawEmblem(im);
    a.add("logo", std::move(im));
    Img nc(256, 256);
    drawNoConnection(nc);
    a.add("no_connection", std::move(nc));
    return a;
}

}  // namespace art
