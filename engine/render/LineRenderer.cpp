/*
 * Turns a list of points into a flat ribbon of triangles. Collect asks BuildStrip for left and
 * right points, and BuildStrip starts from WorldPoints, which applies the object's pose and closes
 * a loop. Each sample carries the fraction of the length, which drives width and colour, and the
 * distance in world units, which drives tiled texture coordinates. The strip is rebuilt on each
 * Collect, so edits to the public fields show at the next draw.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"

namespace nb {

void LineRenderer::SetPositionCount(int n) {
    // Clamped first, because casting a negative count to size_t would ask for a huge vector.
    positions.resize(static_cast<size_t>(std::max(0, n)));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vector3{};
}

Material* LineRenderer::material() {
    if (!ownsMaterial_) {
        // With no material assigned, a default one is created, so the caller still gets something
        // to edit.
        auto copy = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
        sharedMaterial = AssetRef<Material>(copy);
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    std::vector<Vector3> pts = positions;
    if (!useWorldSpace) {
        WorldPose pose = WorldPose::Of(transform());
        for (auto& p : pts) p = pose.Apply(p);
    }
    // Repeating the first point makes the closing segment an ordinary one. Two points are left
    // open, since closing them would only retrace the same segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

std::vector<LineRenderer::Sample> LineRenderer::BuildStrip() const {
    std::vector<Sample> out;
    std::vector<Vector3> pts = WorldPoints();
    if (pts.size() < 2) return out;
    std::vector<float> dist(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) dist[i] = dist[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    float length = dist.back();
    // t divides by this length below, so points that all coincide must stop here.
    if (length <= 1e-6f) return out;

    // Direction of each segment on the floor plane (zero-length ones borrow a neighbour's).
    size_t nSeg = pts.size() - 1;
    std::vector<Vector3> dir(nSeg);
    Vector3 last{1, 0, 0};
    for (size_t i = 0; i < nSeg; ++i) {
        Vector3 d = pts[i + 1] - pts[i];
        // Without height the width stays in the floor plane. A purely vertical segment therefore
        // counts as zero-length here, though it still adds to dist.
        d.y = 0;
        if (d.magnitude() > 1e-6f) last = d.normalized();
        dir[i] = last;
    }
    // Running backwards means dir[i + 1] is already settled when it is copied. Trailing
    // zero-length segments keep the direction carried over from the first pass.
    for (size_t i = nSeg; i-- > 0;) {  // leading zero-length segments take the first real direction
        Vector3 d = pts[i + 1] - pts[i];
        d.y = 0;
        if (d.magnitude() <= 1e-6f && i + 1 < nSeg) dir[i] = dir[i + 1];
    }
    auto leftOf = [](Vector3 d) { return Vector3::Cross(d, Vector3::up()); };
    auto push = [&](Vector3 p, Vector3 side, float t, float distance, float miter) {
        float half = WidthAt(t) * 0.5f * miter;
        out.push_back({p + side * half, p - side * half, t, distance});
    };

    const auto& keys = widthCurve.keys();
    for (size_t i = 0; i < pts.size(); ++i) {
        float t = dist[i] / length;
        Vector3 side;
        float miter = 1.0f;
        if (i == 0) {
            side = leftOf(dir[0]);
        } else if (i == nSeg) {
            side = leftOf(dir[nSeg - 1]);
        } else {
            Vector3 a = leftOf(dir[i - 1]), b = leftOf(dir[i]);
            Vector3 m = (a + b).normalized();
            if (m.magnitude() < 0.5f) m = b;  // a full turn back: no sensible miter
            float c = Vector3::Dot(m, b);
            // Widening by 1/cos of half the turn keeps the ribbon's edges parallel through a
            // corner: a 90 degree turn gives c = 0.707 and a factor of 1.414. The floor of 0.5
            // caps the factor at 2, so sharp corners do not grow long spikes.
            miter = 1.0f / std::max(c, 0.5f);
            side = m;
        }
        push(pts[i], side, t, dist[i], miter);
        // The last point starts no segment, and dist[i + 1] would be past the end.
        if (i == nSeg) break;
        // Width-curve keys inside this segment get samples of their own.
        float t1 = dist[i + 1] / length;
        for (const Keyframe& k : keys) {
            // Strict bounds skip keys that fall on a point already sampled, and also rule out t1
            // == t, which would divide by zero. Samples are appended in key order, so the keys
            // need to be sorted by time.
            if (k.time > t && k.time < t1) {
                float f = (k.time - t) / (t1 - t);
                push(Vector3::LerpUnclamped(pts[i], pts[i + 1], f), leftOf(dir[i]), k.time,
                     Mathf::LerpUnclamped(dist[i], dist[i + 1], f), 1.0f);
            }
        }
    }
    return out;
}

void LineRenderer::Collect(DrawList& list, const RenderContext& ctx) {
    std::vector<Sample> strip = BuildStrip();
    if (strip.size() < 2) return;
    Material* mat = sharedMaterial.get();
    Texture* tex = Texture::White().get();
    Vector2 offset{0, 0}, scale{1, 1};
    Color tint = Color::white();
    bool additive = false;
    if (mat) {
        if (mat->mainTexture && mat->mainTexture->texture) tex = mat->mainTexture->TiledTexture().get();
        offset = mat->mainTextureOffset;
        scale = mat->mainTextureScale;
        tint = mat->Tint();
        additive = mat->additive;
    }
    BeginItem(list, ctx, tex, additive);
    uint32_t prevL = 0, prevR = 0;
    for (size_t i = 0; i < strip.size(); ++i) {
        const Sample& s = strip[i];
        Color c =
            colorGradient.keys.empty() ? Color::Lerp(startColor, endColor, s.t) : colorGradient.Evaluate(s.t);
        uint32_t rgba = PackColor(c * tint);
        // Tiled example: distance 3 with scale.x 2 and offset.x 0.5 gives u = 6.5. Stretched, the
        // same formula runs on t.
        float u = (textureMode == LineTextureMode::Tile ? s.distance : s.t) * scale.x + offset.x;
        uint32_t l = list.AddVertex(s.left, {u, offset.y}, rgba);
        uint32_t r = list.AddVertex(s.right, {u, offset.y + scale.y}, rgba);
        // The first sample only seeds prevL and prevR; each later one closes a quad of two
        // triangles with the pair before it.
        if (i > 0) {
            list.AddTriangle(prevL, prevR, r);
            list.AddTriangle(prevL, r, l);
        }
        prevL = l;
        prevR = r;
    }
    list.End();
}

void LineRenderer::Fields(FieldVisitor& v) {
    v("positions", positions);
    v("widthCurve", widthCurve);
    v("widthMultiplier", widthMultiplier);
    v("startColor", startColor);
    v("endColor", endColor);
    v("colorGradient", colorGradient);
    v("material", sharedMaterial);
    v("textureMode", textureMode);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("sortingOrder", sortingOrder);
}

}  // namespace nb
