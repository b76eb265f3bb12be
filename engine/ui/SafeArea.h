// Fits its element to the part of the screen that nothing covers (Screen::safeInsets: a notch,
// rounded corners, the gesture bar). Put it on a full-screen element whose children are buttons
// and texts; those then keep clear of the covered edges at any inset. The element's parent must
// span the whole screen (a canvas root, or an element stretched over one).
#pragma once

#include "engine/scene/Component.h"

namespace nb {

class SafeArea : public Behaviour {
    NB_COMPONENT(SafeArea)
public:
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;
    // Sets the anchors from the current screen and insets (also called every frame).
    void Apply();
};

}  // namespace nb
