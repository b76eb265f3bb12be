// The fog's view mask. Its camera draws only the ViewMask layer (the player's clear circle,
// white on black) into a half-resolution single-channel texture, published to every shader
// as "_ViewMask". The renderer darkens the screen where the mask is dark by "_FogAmount",
// which this component keeps at 1 while anything on the ViewMask layer is shown and at 0
// otherwise (headless, where nothing draws, it is left alone): the fog exists exactly while the
// player carries its mask.
#pragma once

#include <memory>

#include "engine/assets/FieldVisitor.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/Engine.h"

class MaskCamera : public Behaviour {
    NB_COMPONENT(MaskCamera)
public:
    Ref<Camera> cam;
    std::shared_ptr<RenderTexture> texture;  // shared with the camera and the shader globals

    void Fields(FieldVisitor& v) override { v("cam", cam); }

    // True when an active, enabled renderer lies on the ViewMask layer.
    static bool MaskShown();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};
