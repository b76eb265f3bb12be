// Draws every root canvas through the renderer's screen-space list, on top of the world and
// below the debug layer: canvases in sortingOrder, elements in sibling order.
#pragma once

namespace nb {

class UIRenderer {
public:
    static void Install();  // adds the renderer overlay; idempotent
    static void Uninstall();
    // Queues the drawing of every canvas now (the overlay calls it).
    static void DrawCanvases();
    // Graphics drawn by the last DrawCanvases (tests read it headless).
    static int lastGraphicCount();
};

}  // namespace nb
