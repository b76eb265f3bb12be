// A world text label lying in its object's local x-y plane (flat on the floor with local
// Euler (90, 0, 0)). A line is fontSize × characterSize × 0.1 world units tall; glyphs are
// rasterised at the size the label takes on screen so it stays crisp at any zoom.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/TextAnchor.h"

namespace nb {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public RenderComponent {
    NB_COMPONENT(TextMesh)
public:
    std::string text;
    int fontSize = 32;
    float characterSize = 0.1f;
    float lineSpacing = 1.0f;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    std::string font = Font::kDefaultFont;  // a content font name or a TTF file path

    // World units per line.
    float lineHeightWorld() const { return fontSize * characterSize * 0.1f; }
    // Width and height of the label in local world units (before the transform's scale).
    Vector2 MeasureLocal();

    void Collect(DrawList& list, const RenderContext& ctx) override;
    void Fields(FieldVisitor& v) override;

private:
    std::shared_ptr<Font> FontFor(int pixelSize);
    std::shared_ptr<Font> cached_;
};

}  // namespace nb
