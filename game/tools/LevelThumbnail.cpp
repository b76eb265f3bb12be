/*
 * Draws a level into memory through a hidden window and can tile such pictures into one sheet.
 * Open has to succeed before Render, which needs the window's size and the renderer, and Close
 * ends the session. Each Render empties the shared World, builds the level and a camera in it, and
 * reads the pixels back. ContactSheet and Save work on pixel buffers alone.
 */
#include "game/tools/LevelThumbnail.h"

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/Engine.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/LevelData.h"

namespace {

// The view is 4% larger than the ground on its tighter axis.
constexpr float kMargin = 1.04f;  // the ground fills all but a thin frame
const Color kSheetBackground{0.06f, 0.07f, 0.09f, 1.0f};

}  // namespace

bool LevelThumbnail::Open(std::string& error, int width, int height) {
    WindowDesc desc;
    desc.title = "Nightblade level thumbnails";
    desc.width = width;
    desc.height = height;
    desc.hidden = true;
    desc.vsync = false;
    desc.resizable = false;
    if (!Window::Open(desc, &error)) return false;
    if (!Renderer::Init(false, &error)) {
        // A failed Open leaves no window behind, so the caller need not call Close.
        Window::Close();
        return false;
    }
    return true;
}

void LevelThumbnail::Close() {
    // The level objects go while the renderer is still up; renderer and window then close in the
    // reverse order of Open.
    World::Reset();
    Renderer::Shutdown();
    Window::Close();
}

bool LevelThumbnail::Render(int number, LevelImage& out, std::string& error) {
    World::Reset();
    std::string path = GameController::LevelAssetPath(number);
    auto prefab = Resources::Load<Prefab>(path);
    GameObject* root = prefab ? Instantiate(*prefab) : nullptr;
    if (!root) {
        error = "cannot load " + path;
        return false;
    }
    GameObject* ground = nullptr;
    // Only a ground below this level's root is accepted. With several, the last one found is
    // framed.
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Ground"))
        if (g->transform()->IsChildOf(root->transform())) ground = g;
    if (!ground) {
        error = path + " has no \"Ground\"";
        World::Reset();
        return false;
    }
    Window::RefreshSize();
    int w = Window::drawableWidth(), h = Window::drawableHeight();
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    Vector3 gp = ground->transform()->position();
    Vector3 gs = ground->transform()->localScale();

    GameObject* camGo = GameObject::Create("ThumbnailCamera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({gp.x, 30.0f, gp.z});
    // Pitched to look straight down: the ground's x runs across the picture and its z along the
    // height.
    camGo->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    // Half the view height, taken from whichever axis needs more. For a 10 by 16 ground at 270 by
    // 480 the aspect is 0.5625: z needs 8, x needs 5 / 0.5625 = 8.89, so the size is 8.89 × 1.04 =
    // 9.24.
    cam->orthographicSize = std::max(std::fabs(gs.z) * 0.5f, std::fabs(gs.x) * 0.5f / aspect) * kMargin;
    cam->backgroundColor = kSheetBackground;
    // Every layer except ViewMask is drawn.
    cam->cullingMask = Layers::AllLayers & ~(1u << Layers::ViewMask);

    // The level number and its kind in a corner, so a contact sheet reads at a glance.
    auto* level = root->GetComponent<LevelData>();
    std::string label = std::to_string(number);
    if (level && level->isLevelTut) label += " TUT";
    if (level && level->isLevelFOG) label += " FOG";
    // Every tenth level gets the mark, so number 20 is labelled "20 BONUS".
    if (number % 10 == 0) label += " BONUS";
    auto font = Font::Load(Font::kDefaultBoldFont, 22);
    // One still game frame (no time passes) starts the guards and builds their vision cones;
    // nothing moves, so the level shows as authored.
    World::Get().Frame(0.0f);
    // Both rounds submit the same panel and text ahead of RenderFrame, so the two frames carry the
    // same label.
    for (int i = 0; i < 2; ++i) {
        if (font) {
            // The panel grows by 13 pixels a character: "20 BONUS" has 8, which gives a width of
            // 114.
            Renderer::DrawQuad(
                {4, static_cast<float>(h) - 30, 10.0f + 13.0f * static_cast<float>(label.size()), 26},
                nullptr, {0, 0, 1, 1}, {0, 0, 0, 0.6f});
            Renderer::DrawTextLine(font.get(), label, {8, static_cast<float>(h) - 24}, {1, 0.9f, 0.4f, 1});
        }
        Renderer::RenderFrame();
    }
    out.width = w;
    out.height = h;
    out.rgba = Window::ReadPixels();
    World::Reset();
    // Four bytes a pixel are expected, 518400 for 270 by 480. On a mismatch out has already been
    // written, so callers must go by the return value.
    if (out.rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        error = "could not read the frame back";
        return false;
    }
    return true;
}

LevelImage LevelThumbnail::ContactSheet(const std::vector<LevelImage>& images, int columns, int gap) {
    LevelImage sheet;
    if (images.empty() || columns <= 0) return sheet;
    // Cells take the largest width and height present, so pictures of mixed sizes do not overlap.
    int cw = 0, ch = 0;
    for (const auto& im : images) {
        cw = std::max(cw, im.width);
        ch = std::max(ch, im.height);
    }
    // Division rounded up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
    sheet.width = columns * cw + (columns + 1) * gap;
    sheet.height = rows * ch + (rows + 1) * gap;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 4, 0);
    // The whole sheet is painted opaque first; gaps, unused cells and the rest of a smaller
    // picture's cell keep this colour.
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = static_cast<uint8_t>(kSheetBackground.r * 255);
        sheet.rgba[i + 1] = static_cast<uint8_t>(kSheetBackground.g * 255);
        sheet.rgba[i + 2] = static_cast<uint8_t>(kSheetBackground.b * 255);
        sheet.rgba[i + 3] = 255;
    }
    for (size_t n = 0; n < images.size(); ++n) {
        const LevelImage& im = images[n];
        // With 3 columns, gap 8 and 270 by 480 cells, picture 4 sits in column 1, row 1, at x = 8
        // + 278 = 286 and y = 8 + 488 = 496.
        int ox = gap + static_cast<int>(n % columns) * (cw + gap);
        int oy = gap + static_cast<int>(n / columns) * (ch + gap);
        for (int y = 0; y < im.height; ++y) {
            // Copied row by row, since the sheet's rows are longer than the picture's. The picture
            // must hold width × height × 4 bytes.
            const uint8_t* src = im.rgba.data() + static_cast<size_t>(y) * im.width * 4;
            uint8_t* dst = sheet.rgba.data() + (static_cast<size_t>(oy + y) * sheet.width + ox) * 4;
            std::copy(src, src + static_cast<size_t>(im.width) * 4, dst);
        }
    }
    return sheet;
}

bool LevelThumbnail::Save(const LevelImage& image, const std::string& pngPath) {
    if (image.rgba.empty()) return false;
    return WritePNG(pngPath, image.width, image.height, image.rgba.data());
}
