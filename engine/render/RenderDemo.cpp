/*
 * Builds a sample scene that exercises the renderers together: a tiled floor, two figures, a
 * label, an arrow, a vision fan, sparks and a fog mask. Two cameras share one view but split the
 * layers, the second drawing kMaskLayer alone into a texture published to shaders as _ViewMask.
 * The helpers above the builder generate pixel art in memory for sprites that cannot be loaded,
 * and lay objects flat on the floor. Each call creates a whole new set of objects.
 */
#include "engine/render/RenderDemo.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/Screen.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"

namespace nb {

namespace {

constexpr int kMaskLayer = 31;  // only the mask camera draws this layer

// An atlas frame, or a generated stand-in when the art is not there yet.
std::shared_ptr<Sprite> Art(const std::string& path, std::shared_ptr<Sprite> (*fallback)()) {
    // The fallback is passed as a function so its pixels are generated only when loading fails.
    if (auto s = Resources::Load<Sprite>(path)) return s;
    return fallback();
}

std::shared_ptr<Sprite> CheckerTile() {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Only two sides are darkened, so adjoining tiles share one 2-pixel line instead of
            // doubling it.
            bool edge = x < 2 || y < 2;
            uint8_t v = edge ? 52 : 70;
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = v;
            p[1] = static_cast<uint8_t>(v + 6);
            p[2] = static_cast<uint8_t>(v + 14);
            p[3] = 255;
        }
    return Sprite::Create(Texture::FromPixels(64, 64, px.data(), "demo tile"), {}, {0.5f, 0.5f}, 64);
}

std::shared_ptr<Sprite> SoftCircle() {
    const int n = 128;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1, which keeps the circle symmetric about the middle
            // of the image.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Opaque out to d = 0.65, then fading to nothing at d = 1; d = 0.825 gives a = 0.5 and
            // a stored alpha of 127.
            float a = Mathf::Clamp01((1.0f - d) / 0.35f);
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return Sprite::Create(Texture::FromPixels(n, n, px.data(), "demo circle"), {}, {0.5f, 0.5f}, 128);
}

std::shared_ptr<Sprite> Figure() {
    const int n = 96;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x - 44.0f) / 30.0f, dy = (y - 48.0f) / 30.0f;
            bool body = dx * dx + dy * dy < 1.0f;
            // The wedge narrows by one row per side with each column: at x = 70 it spans fewer
            // than 20 rows either way from 48, and at x = 89 just the row 48 itself.
            bool nose = x > 60 && x < 90 && std::abs(y - 48) < 90 - x;  // points at +x
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = (body || nose) ? 255 : 0;
        }
    return Sprite::Create(Texture::FromPixels(n, n, px.data(), "demo figure"), {}, {0.5f, 0.5f}, 100);
}

GameObject* Flat(const std::string& name, Vector3 pos, bool facesLeft = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    // The quarter turn about x lays the sprite on the floor for a camera looking from above.
    go->transform()->SetLocalEulerAngles(facesLeft ? Vector3{260, -90, -90} : Vector3{90, 0, 0});
    return go;
}

}  // namespace

void BuildRenderDemoScene() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 20, 0});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 8;
    cam->backgroundColor = {0.07f, 0.08f, 0.11f, 1};
    // The shift is done on an unsigned value because bit 31 is the sign bit of an int.
    cam->cullingMask = Layers::AllLayers & ~(1u << kMaskLayer);

    // The mask camera: same view, half resolution, draws only the mask layer.
    GameObject* maskGo = GameObject::Create("Mask Camera");
    // Parented with no offset of its own, so the mask view moves along with the main camera.
    maskGo->transform()->SetParent(camGo->transform(), false);
    Camera* maskCam = maskGo->AddComponent<Camera>();
    // Both views must cover the same area for the mask to line up with the picture.
    maskCam->orthographicSize = cam->orthographicSize;
    maskCam->backgroundColor = Color::black();
    maskCam->cullingMask = 1u << kMaskLayer;
    maskCam->depth = -1;
    auto rt =
        std::make_shared<RenderTexture>(Screen::width / 2, Screen::height / 2, 0, RenderTextureFormat::R8);
    rt->name = "ViewMaskTex";
    rt->Create();
    maskCam->targetTexture = rt;
    Shader::SetGlobalTexture("_ViewMask", rt);
    Shader::SetGlobalFloat("_FogAmount", 1.0f);

    // Floor tiles.
    auto tile = Art("art/tiles/floor_0", CheckerTile);
    Vector2 ts = tile->sizeInUnits();
    // A sprite with no width would give a step of 0 and loops that never end. The generated tile
    // is 64 pixels at 64 per unit, so its step is 1 and the floor has 21 rows of 13.
    float step = ts.x > 0 ? ts.x : 1;
    for (float z = -10; z <= 10; z += step)
        for (float x = -6; x <= 6; x += step) {
            GameObject* t = Flat("Tile", {x, 0, z});
            auto* sr = t->AddComponent<SpriteRenderer>();
            sr->SetSprite(tile);
            sr->sortingOrder = -10;
        }

    // The player, tinted, facing right; a guard facing left.
    Vector3 playerPos{-2.5f, 0.1f, -3.0f};
    GameObject* player = Flat("Walker", playerPos);
    auto* psr = player->AddComponent<SpriteRenderer>();
    psr->SetSprite(Art("art/characters/player_0", Figure));
    psr->color = {0.55f, 0.85f, 1.0f, 1};
    GameObject* guard = Flat("Guard", {2.5f, 0.1f, 3.0f}, true);
    auto* gsr = guard->AddComponent<SpriteRenderer>();
    gsr->SetSprite(Art("art/characters/guard", Figure));
    gsr->color = {1.0f, 0.55f, 0.5f, 1};

    // A label over the player.
    GameObject* label = Flat("Label", playerPos + Vector3{0, 0.2f, -1.1f});
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = "Nightblade";
    tm->fontSize = 40;
    tm->characterSize = 0.1f;
    tm->color = {1, 0.95f, 0.7f, 1};
    tm->font = Font::kDefaultBoldFont;
    tm->sortingOrder = 5;

    // The path line, ending in an arrow head.
    GameObject* path = GameObject::Create("Path");
    auto* line = path->AddComponent<LineRenderer>();
    std::vector<Vector3> pts;
    for (int i = 0; i <= 30; ++i) {
        float t = i / 30.0f;
        // x advances evenly by 4.5 units while z mixes a parabola with a sine, giving a curve that
        // shows off the mitred corners.
        pts.push_back(
            {playerPos.x + 4.5f * t, 0.05f, playerPos.z + 0.8f + 3.0f * t * t + 1.5f * std::sin(t * 3.0f)});
    }
    line->SetPositions(pts);
    float d = Vector3::Distance(pts.front(), pts.back());
    // The head's share of the line, based on the straight distance between the ends: d is about
    // 5.53, so c is about 0.109.
    float c = 0.6f / d;
    // The two keys 0.001 apart make the width jump from 0.3 to 0.6 units near t = 0.89, where the
    // head starts, before it tapers to 0 at the tip. BuildStrip adds samples at these times, so
    // the jump does not depend on where the 31 points fall.
    line->widthCurve = AnimationCurve{{0, 0.5f}, {0.999f - c, 0.5f}, {1 - c, 1}, {1, 0}};
    line->widthMultiplier = 0.6f;
    line->startColor = {1, 1, 1, 0.5f};
    line->endColor = {1, 1, 1, 0.95f};
    line->sortingOrder = 1;

    // A vision fan on the guard, translucent.
    GameObject* cone = GameObject::Create("Cone");
    cone->transform()->SetParent(guard->transform(), false);
    // Position and rotation are set after parenting and in world terms, so the guard's own tilt
    // does not carry over to the fan.
    cone->transform()->SetPosition({2.5f, 0.05f, 3.0f});
    cone->transform()->SetRotation(Quaternion::Euler(0, 200, 0));
    auto* mf = cone->AddComponent<MeshFilter>();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "View Mesh";
    // Vertex 0 is the apex that all the triangles share; the rim takes indices 1 to 41.
    mesh->vertices.push_back({0, 0, 0});
    const int rays = 40;
    for (int i = 0; i <= rays; ++i) {
        // Angles run from -35 to 35 degrees in steps of 1.75, measured from local +z because sine
        // feeds x and cosine feeds z.
        float a = (-35.0f + 70.0f * i / rays) * Mathf::Deg2Rad;
        float r = (i > 24 && i < 31) ? 3.2f : 5.0f;  // a wall clips part of the fan
        mesh->vertices.push_back({std::sin(a) * r, 0, std::cos(a) * r});
    }
    std::vector<int> tris;
    // One triangle for each gap between rays. The last uses 0, 40 and 41, which is the final rim
    // vertex.
    for (int i = 0; i < rays; ++i) tris.insert(tris.end(), {0, i + 1, i + 2});
    mesh->SetTriangles(tris);
    mesh->RecalculateBounds();
    mf->SetMesh(mesh);
    auto* mr = cone->AddComponent<MeshRenderer>();
    // No shared material was assigned, so this call creates one; untextured, the fan takes its
    // colour from the tint alone.
    mr->material()->SetColor("_TintColor", {1.0f, 0.9f, 0.35f, 0.35f});
    mr->sortingOrder = 2;

    // A burst of sparks.
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform()->SetPosition({0.5f, 0.2f, -2.0f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->startLifetime = 3.0f;
    ps->startSpeed = 0.6f;
    ps->startSpeedMin = 0.2f;
    ps->startSize = 0.3f;
    ps->startColor = {1.0f, 0.8f, 0.3f, 1};
    ps->burstCount = 24;
    ps->sprite = AssetRef<Sprite>(SoftCircle());
    ps->sortingOrder = 6;
    // Played by hand after the fields are set, since the burst copies speed, size and lifetime
    // into its particles at once.
    ps->Play();

    // The fog hole around the player: drawn white into the mask only.
    GameObject* hole = Flat("Fog Mask", playerPos + Vector3{2.0f, 0, 2.5f});
    hole->layer = kMaskLayer;
    // The circle sprite is 128 pixels at 128 per unit, or 1 unit wide, so this scale makes the
    // hole 10 units across.
    hole->transform()->SetLocalScale({10, 10, 10});
    auto* hsr = hole->AddComponent<SpriteRenderer>();
    hsr->SetSprite(SoftCircle());
}

}  // namespace nb
