/*
 * Keeps named textures, floats and colours in one process-wide store that the static methods write
 * and read. Each kind has its own map, so one name can hold a texture, a float and a colour at
 * once. Setting a name again replaces its value.
 */
#include "engine/render/Shader.h"

#include <map>

namespace nb {

namespace {
struct Globals {
    std::map<std::string, std::shared_ptr<RenderTexture>> textures;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
};
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace

void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> texture) {
    G().textures[name] = std::move(texture);
}
std::shared_ptr<RenderTexture> Shader::GetGlobalTexture(const std::string& name) {
    auto it = G().textures.find(name);
    return it == G().textures.end() ? nullptr : it->second;
}
void Shader::SetGlobalFloat(const std::string& name, float value) {
    G().floats[name] = value;
}
float Shader::GetGlobalFloat(const std::string& name, float fallback) {
    auto it = G().floats.find(name);
    return it == G().floats.end() ? fallback : it->second;
}
void Shader::SetGlobalColor(const std::string& name, Color value) {
    G().colors[name] = value;
}
Color Shader::GetGlobalColor(const std::string& name, Color fallback) {
    auto it = G().colors.find(name);
    return it == G().colors.end() ? fallback : it->second;
}
void Shader::ClearGlobals() {
    // Also drops the store's references to its textures, so one held nowhere else is destroyed
    // here.
    G() = Globals{};
}

}  // namespace nb
