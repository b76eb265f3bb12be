/*
 * Draws the UI canvases each time the renderer runs the overlay that Install registers.
 * DrawCanvases walks the root canvases, calls Draw on their graphics and publishes the number
 * drawn through a file-level counter.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace nb {

namespace {
// Overlay handle from the renderer; 0 means not installed, which is what makes a repeated Install
// or Uninstall harmless.
int gOverlay = 0;
int gLastCount = 0;
constexpr int kCanvasOverlayOrder = 100;  // the debug layer draws at 1000
}  // namespace

void UIRenderer::Install() {
    if (gOverlay) return;
    gOverlay = Renderer::AddOverlay(kCanvasOverlayOrder, [] { DrawCanvases(); });
}

void UIRenderer::Uninstall() {
    if (gOverlay) Renderer::RemoveOverlay(gOverlay);
    gOverlay = 0;
}

void UIRenderer::DrawCanvases() {
    int count = 0;
    for (Canvas* c : CanvasTraversal::RootCanvases()) {
        CanvasTraversal::ForEachGraphic(c, [&](const UIVisit& v) {
            // A fully transparent graphic is neither drawn nor counted.
            if (v.alpha <= 0) return;
            UIDrawContext ctx{v.toScreen, v.localRect, v.alpha};
            World::Safe(v.graphic, "Draw", [&] { v.graphic->Draw(ctx); });
            ++count;
        });
    }
    gLastCount = count;
}

int UIRenderer::lastGraphicCount() {
    return gLastCount;
}

}  // namespace nb
