// Base of every screen: a component on the root of a screen object that the panel manager
// (UIPanels) shows and hides. Screens ask the manager to show other screens and hide
// themselves directly with Hide(); hiding leaves the screen on the manager's stack.
//
// A screen class puts NB_COMPONENT(ClassName) in its body; its class name is also the name
// of its template folder: "Prefabs/UI/Panels/<ClassName>/<ClassName>".
#pragma once

#include <any>

#include "engine/assets/FieldVisitor.h"
#include "game/Engine.h"

class Panel : public Behaviour {
public:
    Panel();
    ~Panel() override;
    bool physicBackEnable = true;  // the back action may close this screen
    bool duplicated = false;       // a copy made by a Duplicate show: hiding destroys it

    void Fields(FieldVisitor& v) override { v("physicBackEnable", physicBackEnable); }

    // First-frame step; screens that need one override it.
    void Start() override {}
    // Activates the screen object. `data` is free for screens; the base ignores it.
    virtual void Show(std::any data = {}, bool isDuplicated = false);
    // Deactivates the screen object, or destroys it (end of frame) when it is a copy.
    virtual void Hide(std::any data = {});
    virtual void Back();
    virtual bool PhysicBackEnable() const { return physicBackEnable; }
};
