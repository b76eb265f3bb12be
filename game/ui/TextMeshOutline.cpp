/*
 * Builds the outline from child text meshes created once in Start, then copies the label's text,
 * layout and faded colour into them in LateUpdate. The offsets are worked out in screen space
 * through the main camera, so the outline keeps its pixel width whatever the label's distance.
 */
#include "game/ui/TextMeshOutline.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/render/Camera.h"

void TextMeshOutline::Fields(FieldVisitor& v) {
    v("pixelSize", pixelSize);
    v("outlineColor", outlineColor);
    v("resolutionDependant", resolutionDependant);
    v("doubleResolution", doubleResolution);
}

Vector2 TextMeshOutline::Direction(int i) {
    static const Vector2 kDirs[kCopies] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                           {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    // The mask wraps the index into the table of eight: 8 gives entry 0 and -1 gives entry 7.
    return kDirs[i & 7];
}

float TextMeshOutline::PixelStep() const {
    // One side over the limit is enough: at 1920 x 1080 with the limit 1024, a pixelSize of 1
    // becomes 2 when resolutionDependant is set.
    const bool big = Screen::width > doubleResolution || Screen::height > doubleResolution;
    return resolutionDependant && big ? pixelSize * 2.0f : pixelSize;
}

void TextMeshOutline::Start() {
    textMesh_ = GetComponent<TextMesh>();
    if (!textMesh_) {
        Debug::LogWarning("[TextMeshOutline] needs a TextMesh on " + gameObject()->name);
        // textMesh_ stays null here, which turns LateUpdate into a no-op.
        return;
    }
    for (int i = 0; i < kCopies; ++i) {
        GameObject* go = GameObject::Create("outline");
        go->transform()->SetParent(transform(), false);
        go->transform()->SetLocalScale({1, 1, 1});
        go->layer = gameObject()->layer;
        auto* copy = go->AddComponent<TextMesh>();
        // Drawn just below the label so the label stays on top of its outline.
        copy->sortingOrder = textMesh_->sortingOrder - 1;
        outlines_.push_back(copy);
    }
}

void TextMeshOutline::LateUpdate() {
    if (!textMesh_) return;
    const TextMesh& label = *textMesh_;
    Color color = outlineColor;
    // Squaring makes the outline fade faster than the label: at label alpha 0.5 the outline has
    // 0.25. The alpha set in outlineColor is replaced.
    color.a = label.color.a * label.color.a;
    Camera* cam = Camera::main();
    const Vector3 screen = cam ? cam->WorldToScreenPoint(transform()->position()) : Vector3();
    const float step = PixelStep();
    for (int i = 0; i < static_cast<int>(outlines_.size()); ++i) {
        TextMesh* copy = outlines_[i].get();
        if (!copy) continue;
        copy->text = label.text;
        copy->alignment = label.alignment;
        copy->anchor = label.anchor;
        copy->characterSize = label.characterSize;
        copy->font = label.font;
        copy->fontSize = label.fontSize;
        copy->lineSpacing = label.lineSpacing;
        copy->color = color;
        if (cam) {
            const Vector2 d = Direction(i) * step;
            // Reusing screen.z puts the copy back at the label's own depth, so only its screen
            // position shifts.
            copy->transform()->SetPosition(
                cam->ScreenToWorldPoint({screen.x + d.x, screen.y + d.y, screen.z}));
        }
    }
}
