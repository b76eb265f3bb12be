// The renderer: draws every camera's view of the world at the Render phase of the frame,
// then the fog composite, then the screen-space list (UI, overlays), and takes screenshots.
//
// Screen space is the drawable's pixels with the origin at the bottom-left, y up (as Input).
// Screen-space calls queue into a list that is drawn after the world and the fog, in call
// order, and emptied every frame. Overlays (the UI toolkit, the debug console, ad
// placeholders) register a callback that queues their drawing at the right moment.
//
// Headless (Init(true)): components, meshes, fonts and textures keep their data and text
// still measures, but nothing touches GL and the screen list is simply dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace nb {

// One vertex of raw screen-space triangles; colour in straight alpha.
struct ScreenVertex {
    Vector2 pos;
    Vector2 uv;  // v down from the texture's top row
    Color color;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = false;         // break lines at spaces to fit the box width
    float lineSpacing = 1.0f;  // factor on the font's line height
};

struct RenderStats {
    int drawCalls = 0;  // GL draw calls of the last frame
    int quads = 0;      // sprite, glyph and particle quads
    int triangles = 0;  // every triangle submitted
};

class Renderer {
public:
    // headless: the null renderer (no GL). Otherwise a GL context must be current (Window::Open).
    // Registers the Render-phase system with the World. Calling it again re-initialises.
    static bool Init(bool headless, std::string* error = nullptr);
    static void Shutdown();
    static bool initialized();
    static bool headless();

    // One frame of drawing; the World system calls it. Tests may call it directly.
    static void RenderFrame();
    // The next rendered frame is read back and written to this PNG file.
    static void RequestScreenshot(const std::string& pngPath);
    static bool screenshotPending();
    static const RenderStats& lastFrameStats();
    // The last frame drew exactly the picture of the frame before it.
    static bool lastFrameUnchanged();

    // ---- screen-space drawing (queued, drawn after the world and the fog) ----

    // A textured quad covering `rect` (local pixels mapped by m). `uv` is the texture region,
    // uv.x/uv.y its top-left corner; null texture = white.
    static void DrawQuad(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv,
                         Color color, const Affine2D& m = {});
    // A sprite stretched over `rect`; with `sliced` and a sprite border, the corners keep their
    // pixel size times borderScale and the edges and centre stretch (9-slice).
    static void DrawSprite(const Rect& rect, const Sprite* sprite, Color color, bool sliced = false,
                           float borderScale = 1.0f, const Affine2D& m = {});
    // A text block laid out inside `box` (pixels): lines from '\n' and, with style.wrap, at spaces.
    static void DrawText(Font* font, std::string_view utf8, const Rect& box, const TextStyle& style,
                         Color color, const Affine2D& m = {});
    // One line with its baseline starting at `baseline`.
    static void DrawTextLine(Font* font, std::string_view utf8, Vector2 baseline, Color color,
                             const Affine2D& m = {});
    // Raw indexed triangles (the debug console's backend uses this).
    static void DrawTriangles(const std::shared_ptr<Texture>& texture, const ScreenVertex* vertices,
                              int vertexCount, const uint32_t* indices, int indexCount);
    // Clips later screen drawing to the intersection with `rect` (axis-aligned pixels).
    static void PushClipRect(const Rect& rect);
    static void PopClipRect();

    // Called every drawn frame after the world and the fog, lowest order first, to queue
    // screen-space drawing. Returns an id for RemoveOverlay.
    static int AddOverlay(int order, std::function<void()> draw);
    static void RemoveOverlay(int id);

    // Bumped whenever a GL context is created or lost; textures compare it before using their GL names.
    static uint64_t glGeneration();
};

}  // namespace nb
