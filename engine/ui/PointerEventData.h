// What a pointer event handler is told about the primary pointer.
#pragma once

#include "engine/core/Math.h"

namespace nb {

class GameObject;

struct PointerEventData {
    Vector2 position;       // screen pixels, bottom-left origin
    Vector2 pressPosition;  // where the current press began
    Vector2 delta;          // movement since the last frame
    int button = 0;
    // The topmost raycast target under the pointer (null when over nothing).
    GameObject* pointerCurrentRaycast = nullptr;
    // The object that took the current press (the down handler, else the click handler).
    GameObject* pointerPress = nullptr;
    bool dragging = false;
    bool used = false;
    void Use() { used = true; }
};

}  // namespace nb
