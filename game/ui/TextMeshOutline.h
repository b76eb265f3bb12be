// An outline for a world text label: eight copies of the label behind it, shifted by a
// few screen pixels in the eight compass directions, refreshed after every frame.
#pragma once

#include "engine/render/TextMesh.h"
#include "game/Engine.h"

class TextMeshOutline : public Behaviour {
    NB_COMPONENT(TextMeshOutline)
public:
    static constexpr int kCopies = 8;

    float pixelSize = 1.0f;  // screen pixels of the outline
    Color outlineColor = Color::black();
    bool resolutionDependant = false;  // double the step on big screens
    int doubleResolution = 1024;       // screen pixels above which the step doubles

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    // The pixel step for the current screen.
    float PixelStep() const;
    // Direction of copy i, in screen pixels.
    static Vector2 Direction(int i);

private:
    Ref<TextMesh> textMesh_;
    std::vector<Ref<TextMesh>> outlines_;
};
