/*
 * Keeps colours in a map by property name, and a single texture offset that ignores the name it is
 * given.
 */
#include "engine/render/Material.h"

namespace nb {

void Material::SetColor(const std::string& property, Color c) {
    colors_[property] = c;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::SetTextureOffset(const std::string& /*property*/, Vector2 offset) {
    mainTextureOffset = offset;
}
Vector2 Material::GetTextureOffset(const std::string& /*property*/) const {
    return mainTextureOffset;
}

void Material::Fields(FieldVisitor& v) {
    Color c = GetColor("_Color"), tint = GetColor("_TintColor");
    v("mainTexture", mainTexture);
    v("color", c);
    v("tintColor", tint);
    v("mainTextureOffset", mainTextureOffset);
    v("mainTextureScale", mainTextureScale);
    v("additive", additive);
    // White is stored only over an existing entry, so reading an asset does not make HasColor true
    // for a property nobody set.
    if (v.reading()) {
        if (c != Color::white() || HasColor("_Color")) SetColor("_Color", c);
        if (tint != Color::white() || HasColor("_TintColor")) SetColor("_TintColor", tint);
    }
}

}  // namespace nb
