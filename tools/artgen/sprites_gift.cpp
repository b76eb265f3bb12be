// The gift box in two pieces (body and lid, which fly apart when it opens) and the card
// behind a won skin.
#include "sprites.hpp"

namespace art {

namespace {

const Col kRed = hex(0xe84855), kRedInk = hex(0x5a1420), kGold = hex(0xffc93c), kGoldD = hex(0xc98a12);

void drawGiftBody(Img& im) {
    auto body = [](V2 p) { return sdBox(p, {128, 104}, {104, 80}, 14); };
    softShadow(im, body, {0, 6}, 6, hex(0, 0.3f));
    shape(im, body, kRed, kRedInk, 5);
    shadeSide(im, body, {-10, -12}, shadeC(kRed, 0.8f));
    // ribbon band down the middle, with a darker fold line
    fill(
        im,
        [&](V2 p) {
            return opI(sdBox(p, {128, 104}, {22, 90}, 0), body(p) + 2);
        },
        kGold);
    fill(
        im,
        [&](V2 p) {
            return opI(sdBox(p, {140, 104}, {3, 90}, 0), body(p) + 2);
        },
        kGoldD);
    // shine along the top edge
    fill(
        im,
        [&](V2 p) {
            return opI(sdBox(p, {80, 38}, {42, 5}, 5), body(p) + 6);
        },
        Col{1, 1, 1, 0.35f});
}

void drawGiftLid(Img& im) {
    // bow loops first, so the lid sits over their roots
    for (float sgn : {-1.0f, 1.0f}) {
        const V2 c{144 + sgn * 34, 44};
        auto loop = [c, sgn](V2 q) { return sdEllipse(rotAbout(q, c, sgn * 0.45f), c, {34, 22}); };
        shape(im, loop, kGold, kRedInk, 5);
        fill(
            im,
            [c, sgn](V2 q) {
                return sdEllipse(rotAbout(q, c, sgn * 0.45f), c, {15, 8});
            },
            kGoldD);
    }
    auto lid = [](V2 p) { return sdBox(p, {144, 104}, {128, 32}, 12); };
    softShadow(im, lid, {0, 5}, 5, hex(0, 0.3f));
    shape(im, lid, lighten(kRed, 0.1f), kRedInk, 5);
    shadeSide(im, lid, {-8, -8}, shadeC(kRed, 0.85f));
    fill(
        im,
        [&](V2 p) {
            return opI(sdBox(p, {144, 104}, {24, 40}, 0), lid(p) + 2);
        },
        kGold);
    shape(
        im,
        [](V2 p) {
            return sdCircle(p, {144, 62}, 16);
        },
        kGold, kRedInk, 4);
}

void drawSkinCard(Img& im) {
    auto card = [](V2 p) { return sdBox(p, {128, 128}, {118, 118}, 30); };
    softShadow(im, card, {0, 5}, 5, hex(0, 0.3f));
    fillP(im, card, [](V2 p) {
        const float t = clamp01(p.y / 256.0f);
        return mixc(hex(0x4a63c8), hex(0x1f2a66), t);
    });
    fill(
        im, [&](V2 p) { return std::fabs(card(p) + 6) - 3; }, withA(kGold, 0.9f));
}

}  // namespace

void addGiftArt(Atlas& a) {
    {
        Img im(256, 200);
        drawGiftBody(im);
        a.add("gift_body", std::move(im));
    }
    {
        Img im(288, 144);
        drawGiftLid(im);
        a.add("gift_lid", std::move(im));
    }
    {
        Img im(256, 256);
        drawSkinCard(im);
        a.add("skin_card", std::move(im), {48, 48, 48, 48});
    }
}

}  // namespace art
