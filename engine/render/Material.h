// How a renderer's surface looks: a main texture (a sprite or atlas frame) with a tiling
// offset/scale and named colour properties. The final colour of a vertex is its own colour
// times "_Color" times "_TintColor" (both white unless set).
//
// As an asset (content/Materials/Light.json): {"mainTexture": "art/tiles/white",
// "color": [1,1,1,1], "tintColor": [..], "mainTextureOffset": [0,0], "mainTextureScale": [1,1],
// "additive": false}.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace nb {

class Material : public ScriptableObject {
public:
    AssetRef<Sprite> mainTexture;
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    bool additive = false;  // adds light instead of covering (glows, sparks)

    void SetColor(const std::string& property, Color c);
    // White for a property never set.
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    Color color() const { return GetColor("_Color"); }
    void SetColorMain(Color c) { SetColor("_Color", c); }

    // "_MainTex" is the only texture property.
    void SetTextureOffset(const std::string& property, Vector2 offset);
    Vector2 GetTextureOffset(const std::string& property) const;

    // The colour that multiplies vertex colours: _Color × _TintColor.
    Color Tint() const { return GetColor("_Color") * GetColor("_TintColor"); }

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
    void Fields(FieldVisitor& v) override;

private:
    std::map<std::string, Color> colors_;
};

}  // namespace nb
