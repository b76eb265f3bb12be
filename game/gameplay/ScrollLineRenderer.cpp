/*
 * Adds to a texture offset each frame and writes it to the assigned material or the line's.
 */
#include "game/gameplay/ScrollLineRenderer.h"

#include "engine/render/LineRenderer.h"

void ScrollLineRenderer::Update() {
    offset += Time::deltaTime * scrollSpeed / 10.0f;
    Material* m = mat.get();
    if (!m)
        if (auto* line = GetComponent<LineRenderer>()) m = line->material();
    if (m) m->SetTextureOffset("_MainTex", {offset, 0});
}
