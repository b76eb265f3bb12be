/*
 * Builds sprites from a texture and a pixel rectangle, either directly or from a content path
 * naming a whole image or an atlas frame. Both loading routes end in Create, which fills in
 * defaults. The finished sprite turns its rectangle into texture coordinates, or into a separate
 * repeating texture made on request and then kept.
 */
#include "engine/render/Sprite.h"

#include <cstring>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace nb {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    // Both sides must be zero or less for the rect to mean the whole texture. The size is read
    // before the move below empties tex.
    if (tex && rect.width <= 0 && rect.height <= 0)
        rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->texture = std::move(tex);
    s->rect = rect;
    s->pivot = pivot;
    // sizeInUnits divides by this, so zero or a negative value becomes 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

namespace {
float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}
}  // namespace

std::shared_ptr<void> Sprite::LoadFromResources(const std::string& path) {
    // A whole image first ("art/tiles"), then a frame of an atlas ("art/tiles/floor_0").
    if (Resources::Exists(path, ".png")) {
        auto tex = Resources::Load<Texture>(path);
        if (!tex) return nullptr;
        auto s = Create(tex);
        s->name = path;
        return s;
    }
    // "art/tiles/floor_0" splits into atlas "art/tiles" and frame "floor_0"; a path without a
    // slash cannot name a frame.
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return nullptr;
    std::string atlasPath = path.substr(0, slash), frame = path.substr(slash + 1);
    if (!Resources::Exists(atlasPath)) return nullptr;
    auto json = Resources::LoadJson(atlasPath);
    if (!json || !json->is_object()) return nullptr;
    const Json& atlas = *json;
    auto frames = atlas.find("frames");
    if (frames == atlas.end() || !frames->is_object()) {
        Debug::LogError("Sprite: atlas '" + atlasPath + "' has no \"frames\" object");
        return nullptr;
    }
    auto f = frames->find(frame);
    if (f == frames->end() || !f->is_object()) return nullptr;
    std::string texFile = atlas.value("texture", frame + ".png");
    std::string stem = texFile.substr(0, texFile.rfind('.'));
    size_t dir = atlasPath.rfind('/');
    // The texture is looked up beside its atlas: "characters.png" named by atlas "art/characters"
    // becomes "art/characters", without the extension.
    std::string texPath = (dir == std::string::npos ? std::string() : atlasPath.substr(0, dir + 1)) + stem;
    auto tex = Resources::Load<Texture>(texPath);
    if (!tex) {
        Debug::LogError("Sprite: atlas '" + atlasPath + "' names a missing texture '" + texFile + "'");
        return nullptr;
    }
    Rect r{Num(*f, "x", 0), Num(*f, "y", 0), Num(*f, "w", 0), Num(*f, "h", 0)};
    // A frame reaching outside its texture would sample neighbours or garbage: clip it.
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // The origin is clamped first because the size limits depend on it: x 120 and w 16 in a
    // 128-wide texture leave a width of 8.
    r.x = Mathf::Clamp(r.x, 0.0f, tw);
    r.y = Mathf::Clamp(r.y, 0.0f, th);
    r.width = Mathf::Clamp(r.width, 0.0f, tw - r.x);
    r.height = Mathf::Clamp(r.height, 0.0f, th - r.y);
    auto s = Create(tex, r, {Num(*f, "px", 0.5f), Num(*f, "py", 0.5f)}, Num(atlas, "pixelsPerUnit", 100.0f));
    // Create takes a rect with both sides empty as a request for the whole texture, so the clipped
    // rect is put back.
    if (r.width <= 0 || r.height <= 0) s->rect = r;  // keep an empty frame empty
    s->name = frame;
    auto b = f->find("border");
    if (b != f->end() && b->is_array() && b->size() == 4)
        for (int i = 0; i < 4; ++i) s->border[i] = (*b)[i].is_number() ? (*b)[i].get<float>() : 0.0f;
    return s;
}

// A 16x16 rect at (32, 64) in a 128x256 texture gives {0.25, 0.25, 0.125, 0.0625}. Without a
// texture size to divide by, it gives the full 0 to 1 range.
Rect Sprite::uv() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

// Repeat wrapping repeats a whole texture, so a frame needs its own copy. When nothing can be cut
// out, the shared texture is returned without being cached, and the next call tries again.
const std::shared_ptr<Texture>& Sprite::TiledTexture() const {
    if (tiled_ || !texture) return tiled_ ? tiled_ : texture;
    int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
    // Read only: the source stays free to drop its CPU copy after upload.
    const Texture& source = *texture;
    // An undecoded (headless) or too small source has nothing to cut out.
    if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > source.width() || y0 + h > source.height() ||
        source.pixels().size() <
            static_cast<size_t>(source.width()) * static_cast<size_t>(source.height()) * 4)
        return texture;
    auto t = std::make_shared<Texture>();
    t->name = name + " (tiled)";
    t->Resize(w, h);
    const auto& src = source.pixels();
    for (int row = 0; row < h; ++row)
        std::memcpy(t->pixels().data() + static_cast<size_t>(row) * w * 4,
                    src.data() + (static_cast<size_t>(y0 + row) * source.width() + x0) * 4,
                    static_cast<size_t>(w) * 4);
    // Must follow the copy loop: src refers to the very pixels this may free.
    source.DropCpuCopy();
    t->wrap = TextureWrap::Repeat;
    t->MarkDirty();
    tiled_ = t;
    return tiled_;
}

}  // namespace nb
