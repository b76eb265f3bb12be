// Routes the primary pointer to screen UI elements. Runs as a World system at the Input
// phase, after the platform's input poll (install it after the platform layer).
//
// The target is the topmost raycast-target graphic under the pointer: canvases in
// sortingOrder (then creation order), elements in sibling order, each later one on top;
// inactive objects, disabled graphics or canvases, and subtrees under a CanvasGroup that
// does not block raycasts are skipped. A covered element receives nothing.
//
// World steering reads the raw pointer (Input::GetMouseButton), so UI does not swallow it;
// game code that must ignore touches on screen elements asks IsPointerOverUI().
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace nb {

class GameObject;
class Graphic;

class EventSystem {
public:
    // Adds the Input-phase system and a World reset hook; calling it again does nothing.
    static void Install();
    static void Uninstall();
    static bool installed();

    // One routing step from the current Input state (the installed system calls it).
    static void Process();
    // The same step for an explicit pointer state (UIQuery::Click uses it so that a scripted
    // click leaves the Input state alone): a press edge, the held flag after it, a release edge.
    static void ProcessPointer(Vector2 screen, bool downEdge, bool held, bool upEdge);

    // The object of the topmost raycast target under a screen point, or null.
    static GameObject* RaycastTop(Vector2 screen);
    // Every raycast-target graphic under the point, topmost first.
    static std::vector<Graphic*> RaycastAll(Vector2 screen);
    static bool IsPointerOverUI();

    // The object that took the last press (an input field while it edits), or null.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);

    // Forgets the press, hover and selection (World::Reset does this).
    static void ClearState();
};

}  // namespace nb
