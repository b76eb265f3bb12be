// Finds screen elements by hierarchy path and clicks them through the normal pointer
// routing; tests and input scripts ({"click": "HomePanel/buttonPlay"}) use it.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace nb {

class GameObject;

class UIQuery {
public:
    struct Result {
        bool ok = false;
        std::string reason;  // why the click did not reach the element
        explicit operator bool() const { return ok; }
    };

    // The first active object (creation order) whose hierarchy path ends with `path`, whole
    // names only. A name in the object's path matches with or without a "(Clone)" suffix.
    static GameObject* Find(const std::string& path);
    // The screen centre of an element's rectangle (its transform position without one).
    static Vector2 ScreenCenter(const GameObject* go);
    // A press and release at the element's centre through the EventSystem. Succeeds when the
    // topmost raycast target there is the element or one of its children; a covered or hidden
    // element fails (the press still goes to whatever is on top, as a real finger's would).
    static Result Click(const std::string& path);
    static Result ClickAt(Vector2 screen, const GameObject* expected = nullptr);
};

}  // namespace nb
