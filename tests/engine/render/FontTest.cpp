/*
 * Checks text measuring, line wrapping, UTF-8 decoding and the glyph atlas on the default font at
 * several pixel sizes. Font::Load hands back the same object for the same size, so tests in one
 * process share fonts and whatever their atlases already hold. Measuring works from advances
 * alone, while GetGlyph is what fills the atlas; the last test depends on that split.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"

using namespace nb;

namespace {

// ADD_FAILURE records the failure but still returns the null pointer, because the ASSERT macros
// work only in functions returning void. The ASSERT_TRUE(f) in the tests is what stops them before
// a null font is used.
std::shared_ptr<Font> Default(int px) {
    auto f = Font::Load(Font::kDefaultFont, px);
    if (!f) ADD_FAILURE() << "default font missing";
    return f;
}

TEST(FontTest, WidthGrowsWithTextAndSizeAndLinesStack) {
    auto f = Default(24);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->MeasureWidth(""), 0.0f);
    EXPECT_GT(f->MeasureWidth("WW"), f->MeasureWidth("ii"));
    EXPECT_NEAR(f->MeasureWidth("abab"), 2 * f->MeasureWidth("ab"), 2.0f);
    auto big = Default(48);
    EXPECT_NEAR(big->MeasureWidth("Hello"), 2 * f->MeasureWidth("Hello"), 3.0f);
    // A newline starts a new line: the width is that of the widest line, the height is the line
    // count times lineHeight.
    Vector2 two = f->MeasureText("short\na longer line");
    EXPECT_FLOAT_EQ(two.x, f->MeasureWidth("a longer line"));
    EXPECT_FLOAT_EQ(two.y, 2 * f->lineHeight());
    EXPECT_GE(f->lineHeight(), f->ascent());
    EXPECT_EQ(Font::Load(Font::kDefaultFont, 24), f);  // cached per size
}

TEST(FontTest, WrappingBreaksAtSpacesAndSplitsWordsWiderThanTheBox) {
    auto f = Default(20);
    ASSERT_TRUE(f);
    float w = f->MeasureWidth("one two");
    auto lines = f->WrapLines("one two three four", w + 1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "one two");
    for (auto& l : lines) EXPECT_LE(f->MeasureWidth(l), w + 1);
    // The box holds about five of the 21 letters, so the word falls into more than two pieces.
    // Joining them must give the word back, with no hyphen added and no letter lost.
    auto split = f->WrapLines("Incomprehensibilities", f->MeasureWidth("Incom"));
    EXPECT_GT(split.size(), 2u);
    std::string joined;
    for (auto& l : split) joined += l;
    EXPECT_EQ(joined, "Incomprehensibilities");
    // The empty line between the two newlines counts, giving "a", "" and "b".
    EXPECT_EQ(f->WrapLines("a\n\nb", 0).size(), 3u);
    EXPECT_FLOAT_EQ(f->MeasureText("one two three four", w + 1).y, lines.size() * f->lineHeight());
}

TEST(FontTest, MalformedUtf8AndMissingFilesFailSoftly) {
    // C3 A9 decodes to U+00E9 and E2 82 AC to U+20AC. The stray FF becomes one U+FFFD, and the
    // cut-off E2 82 at the end becomes two, one for each byte.
    auto cps = Font::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xFF\xE2\x82");
    std::vector<uint32_t> want{'a', 0xE9, 0x20AC, 0xFFFD, 0xFFFD, 0xFFFD};
    EXPECT_EQ(cps, want);
    auto f = Default(16);
    ASSERT_TRUE(f);
    EXPECT_GT(f->MeasureWidth("\xFF\xFE"), 0.0f);
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", 16), nullptr);
}

TEST(FontTest, GlyphsRasteriseIntoTheAtlasAtTheRequestedSize) {
    auto f = Default(32);
    ASSERT_TRUE(f);
    const Glyph& g = f->GetGlyph('M');
    EXPECT_GT(g.width, 10.0f);
    EXPECT_LE(g.height, 40.0f);
    ASSERT_TRUE(f->atlas());
    // Coverage (one byte a texel) landed in the atlas where the glyph says.
    ASSERT_TRUE(f->atlas()->coverageOnly());
    const auto& px = f->atlas()->pixels();
    int sum = 0;
    for (int y = 0; y < static_cast<int>(g.height); ++y)
        for (int x = 0; x < static_cast<int>(g.width); ++x)
            sum += px[(g.atlasY + y) * f->atlas()->width() + g.atlasX + x];
    EXPECT_GT(sum, 255 * 20);
    // Many glyphs grow the atlas without losing earlier ones.
    for (uint32_t cp = 0x21; cp < 0x250; ++cp) f->GetGlyph(cp);
    // Looked up again because uv is a fraction of the atlas size: once the atlas has grown, the
    // same texel row needs a new uv.y.
    const Glyph& again = f->GetGlyph('M');
    EXPECT_NEAR(again.uv.y * f->atlas()->height(), again.atlasY, 1e-2f);
}

TEST(FontTest, MeasuringLeavesTheAtlasEmptyAndGivesTheAdvancesDrawingUses) {
    // Sizes nothing else in this process loads, so their atlases start untouched.
    for (int px : {9, 23, 57}) {
        auto f = Default(px);
        ASSERT_TRUE(f);
        const std::string text = "Quick brown fox: 0123456789 \xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD";
        float measured = f->MeasureWidth(text);
        Vector2 wrapped = f->MeasureText(text + " jumps over the lazy dog", measured * 0.5f);
        EXPECT_GT(wrapped.y, f->lineHeight());
        EXPECT_EQ(f->atlas()->width(), 0) << px;  // nothing rasterised by measuring
        std::vector<uint32_t> cps;
        for (uint32_t cp = 0x20; cp < 0x180; ++cp) cps.push_back(cp);
        cps.push_back(0x20AC);
        cps.push_back(0x10FFFF);  // not in the face: its missing glyph
        // Advances are read before GetGlyph rasterises anything, then compared exactly. A rounding
        // difference between the two would make drawn text drift from its measured width.
        std::vector<float> before;
        for (uint32_t cp : cps) before.push_back(f->Advance(cp));
        for (size_t i = 0; i < cps.size(); ++i) EXPECT_EQ(f->GetGlyph(cps[i]).advance, before[i]) << cps[i];
        EXPECT_GT(f->atlas()->height(), 0);
        EXPECT_EQ(f->MeasureWidth(text), measured);  // the same once the glyphs are rasterised
    }
}

}  // namespace
