// Scrolls the texture of a line's material along the line (the player's path line), a
// twentieth of the texture's width per second at the default speed.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "engine/render/Material.h"
#include "game/Engine.h"

class ScrollLineRenderer : public Behaviour {
    NB_COMPONENT(ScrollLineRenderer)
public:
    AssetRef<Material> mat;  // the material to scroll; empty = this object's LineRenderer's own
    float scrollSpeed = 0.5f;
    float offset = 0.0f;  // texture widths

    void Fields(FieldVisitor& v) override {
        v("mat", mat);
        v("scrollSpeed", scrollSpeed);
    }

    void Update() override;
};
