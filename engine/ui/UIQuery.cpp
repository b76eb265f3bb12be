/*
 * Resolves a path to an object, finds its centre on screen and sends a press and release there
 * through the EventSystem. The outcome is judged by which object the raycast hits, not by whether
 * a handler ran.
 */
#include "engine/ui/UIQuery.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace nb {

namespace {
// Empty names are dropped, so "/A//B/" gives A and B.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : path) {
        if (ch == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Strips at most one suffix from each side, so "Row(Clone)" matches "Row" but "Row(Clone)(Clone)"
// does not.
bool NameMatches(const std::string& name, const std::string& want) {
    static const std::string kClone = "(Clone)";
    if (name == want) return true;
    auto strip = [](const std::string& s) {
        return s.size() >= kClone.size() && s.compare(s.size() - kClone.size(), kClone.size(), kClone) == 0
                   ? s.substr(0, s.size() - kClone.size())
                   : s;
    };
    return strip(name) == strip(want);
}

// Compares from the last name upwards through the parents: "A/B" matches Root/A/B but not A/X/B.
// Running out of parents before names is a mismatch.
bool PathEndsWith(const GameObject* go, const std::vector<std::string>& parts) {
    const Transform* t = go->transform();
    for (size_t i = parts.size(); i-- > 0;) {
        if (!t || !NameMatches(t->gameObject()->name, parts[i])) return false;
        t = t->parent();
    }
    return true;
}
}  // namespace

GameObject* UIQuery::Find(const std::string& path) {
    std::vector<std::string> parts = Split(path);
    if (parts.empty()) return nullptr;
    for (GameObject* go : World::Get().objects()) {
        // Objects already marked for destruction are skipped, so a panel being closed is not found
        // in place of its successor.
        if (!go || go->destroyRequested() || !go->activeInHierarchy()) continue;
        if (PathEndsWith(go, parts)) return go;
    }
    return nullptr;
}

Vector2 UIQuery::ScreenCenter(const GameObject* go) {
    if (auto* rt = go->GetComponent<RectTransform>()) {
        Rect r = rt->rect();
        // Mapping the local centre through the full transform accounts for rotation and scale.
        return rt->LocalToScreen().Apply(r.center());
    }
    Vector3 p = go->transform()->position();
    return {p.x, p.y};
}

UIQuery::Result UIQuery::Click(const std::string& path) {
    GameObject* go = Find(path);
    if (!go) return {false, "no active object at '" + path + "'"};
    Result r = ClickAt(ScreenCenter(go), go);
    if (!r.ok) r.reason = "'" + path + "': " + r.reason;
    return r;
}

UIQuery::Result UIQuery::ClickAt(Vector2 screen, const GameObject* expected) {
    // The target must be picked before the press, because a click handler may hide or move what
    // was there.
    GameObject* top = EventSystem::RaycastTop(screen);
    EventSystem::ProcessPointer(screen, true, false, true);
    if (!expected) return {top != nullptr, top ? "" : "nothing takes pointer events there"};
    if (!top) return {false, "nothing takes pointer events at its centre"};
    // A hit on a child counts, such as the label inside a button.
    if (!top->transform()->IsChildOf(expected->transform()))
        return {false, "covered by '" + top->transform()->GetPath() + "'"};
    return {true, ""};
}

}  // namespace nb
