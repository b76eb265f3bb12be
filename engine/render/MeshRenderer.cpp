/*
 * Copies the sibling MeshFilter's mesh into the draw list, moved to world space and coloured by
 * the material's tint. Collect only reads the material, while material() first replaces the shared
 * one with a private copy.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace nb {

Material* MeshRenderer::material() {
    if (!ownsMaterial_) {
        auto copy = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
        sharedMaterial = AssetRef<Material>(copy);
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    sharedMaterial = AssetRef<Material>(std::move(m));
    // Dropping ownership makes the next material() call clone the new material instead of editing
    // the shared one.
    ownsMaterial_ = false;
}

void MeshRenderer::Collect(DrawList& list, const RenderContext& ctx) {
    MeshFilter* filter = GetComponent<MeshFilter>();
    Mesh* mesh = filter ? filter->mesh.get() : nullptr;
    // Checked on every draw because the mesh's vectors are public and may have changed since
    // SetTriangles accepted them.
    if (!mesh || mesh->triangles.empty() || !mesh->Valid()) return;
    Material* mat = sharedMaterial.get();
    Texture* tex = Texture::White().get();
    Rect uvRect{0, 0, 1, 1};
    Color tint = Color::white();
    bool additive = false;
    if (mat) {
        if (mat->mainTexture && mat->mainTexture->texture) {
            tex = mat->mainTexture->texture.get();
            uvRect = mat->mainTexture->uv();
        }
        tint = mat->Tint();
        additive = mat->additive;
    }
    if (tint.a <= 0 && !additive) return;
    WorldPose pose = WorldPose::Of(transform());
    bool hasColors = mesh->colors.size() == mesh->vertices.size();
    bool hasUv = mesh->uv.size() == mesh->vertices.size();
    uint32_t plain = PackColor(tint);
    BeginItem(list, ctx, tex, additive);
    // Triangle indices count from the start of the whole list, so with 100 vertices already there,
    // mesh index 2 becomes 102.
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        // Without uvs every vertex samples the middle of the sprite's rect. For the flip below, a
        // rect with y 0.25 and height 0.5 puts uv.y 1 at v 0.25 and uv.y 0 at v 0.75.
        Vector2 uv = hasUv ? mesh->uv[i] : Vector2{0.5f, 0.5f};
        // Mesh uvs run bottom-up; the atlas rect's v runs top-down.
        Vector2 atlasUv{uvRect.x + uv.x * uvRect.width, uvRect.y + (1.0f - uv.y) * uvRect.height};
        list.AddVertex(pose.Apply(mesh->vertices[i]), atlasUv,
                       hasColors ? PackColor(mesh->colors[i] * tint) : plain);
    }
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3)
        list.AddTriangle(base + static_cast<uint32_t>(mesh->triangles[i]),
                         base + static_cast<uint32_t>(mesh->triangles[i + 1]),
                         base + static_cast<uint32_t>(mesh->triangles[i + 2]));
    list.End();
}

void MeshRenderer::Fields(FieldVisitor& v) {
    v("material", sharedMaterial);
    v("sortingOrder", sortingOrder);
}

}  // namespace nb
