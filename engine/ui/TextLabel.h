// A text block inside its element's rectangle. fontSize is in reference pixels; the glyphs
// are rasterised at the size they cover on screen (fontSize times the canvas and element
// scale), so text stays sharp at every window size. With autoSize the size shrinks (down to
// fontSizeMin) until the text fits its box.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace nb {

class TextLabel : public Graphic {
    NB_COMPONENT(TextLabel)
public:
    using Alignment = TextAnchor;

    std::string text;
    // "DejaVuSans", "DejaVuSans-Bold", or a full path to a .ttf file.
    std::string font = "DejaVuSans";
    float fontSize = 48.0f;
    Alignment alignment = Alignment::MiddleCenter;
    bool wrap = true;
    bool autoSize = false;
    float fontSizeMin = 12.0f;
    float lineSpacing = 1.0f;
    bool outline = false;
    Color outlineColor = Color(0, 0, 0, 0.75f);
    float outlineWidth = 3.0f;  // reference pixels

    TextLabel() { raycastTarget = false; }
    void Fields(FieldVisitor& v) override;
    void Draw(const UIDrawContext& ctx) override;

    // Screen pixel size the text is drawn at, for a given screen-pixels-per-reference-pixel
    // scale: fontSize × scale, shrunk with autoSize so the text fits the box.
    int ResolvePixelSize(float pixelScale);
    // Size of the laid-out text in screen pixels at that scale.
    Vector2 MeasureAt(float pixelScale);
    std::shared_ptr<Font> LoadFont(int pixelSize) const;

private:
    // The last auto-size result, so the search does not run every frame.
    std::string cacheText_;
    float cacheKey_[4] = {-1, -1, -1, -1};
    int cacheSize_ = 0;
};

}  // namespace nb
