/*
 * Finds screens and elements by object name, reads their labels and clicks them through UIQuery. A
 * lookup starts from the registered panels and walks down the shown screen depth first, and an
 * inactive object hides its whole subtree from that walk. Found objects are not remembered between
 * calls. A screen that is not up travels down as null and ends as empty text, an empty button list
 * or false.
 */
#include "game/bot/ScreenReader.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/InstanceRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIQuery.h"
#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

namespace {

// Strips one suffix at most: "Shop(Clone)(Clone)" gives "Shop(Clone)".
std::string BaseName(const std::string& name) {
    static const std::string kClone = "(Clone)";
    if (name.size() >= kClone.size() && name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0)
        return name.substr(0, name.size() - kClone.size());
    return name;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, hence the unsigned char parameter for bytes above
    // 127.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// BaseName(objectName) == name, without building the base name.
bool Named(const std::string& objectName, const std::string& name) {
    static const std::string kClone = "(Clone)";
    const size_t n = objectName.size();
    if (n >= kClone.size() && objectName.compare(n - kClone.size(), kClone.size(), kClone) == 0)
        return name.size() == n - kClone.size() && objectName.compare(0, name.size(), name) == 0;
    // Reached only without the suffix, so `name` must be given bare: "Shop(Clone)" does not match
    // an object of that very name.
    return objectName == name;
}

// The screens on live, active objects, in the order of a scene-wide find.
const std::vector<Panel*>& Panels() {
    // One buffer serves all calls, so don't call Panels() again while looping over its result.
    static std::vector<Panel*> panels;
    nb::InstanceRegistry<Panel>::Active(panels);
    return panels;
}

// Tests the root before its children, so a parent wins over a descendant of the same name, and a
// screen can be found as its own element.
GameObject* FindUnder(GameObject* root, const std::string& name) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (Named(root->name, name)) return root;
    for (Transform* c : root->transform()->children())
        if (GameObject* hit = FindUnder(c->gameObject(), name)) return hit;
    return nullptr;
}

// Appends parents before children; an object carrying both components is added once.
void ButtonsUnder(GameObject* root, std::vector<GameObject*>& out) {
    if (!root || !root->activeInHierarchy()) return;
    auto* sel = root->GetComponent<Selectable>();
    auto* ripple = root->GetComponent<RippleButton>();
    if ((sel && sel->isActiveAndEnabled()) ||
        (ripple && ripple->isActiveAndEnabled() && ripple->interactable))
        out.push_back(root);
    for (Transform* c : root->transform()->children()) ButtonsUnder(c->gameObject(), out);
}

}  // namespace

GameObject* ScreenReader::Screen(const std::string& name) {
    for (Panel* p : Panels()) {
        GameObject* go = p->gameObject();
        if (go->activeInHierarchy() && Named(go->name, name)) return go;
    }
    return nullptr;
}

std::vector<std::string> ScreenReader::ShownScreens() {
    std::vector<std::string> out;
    for (Panel* p : Panels())
        if (p->gameObject()->activeInHierarchy()) out.push_back(BaseName(p->gameObject()->name));
    return out;
}

GameObject* ScreenReader::Element(const std::string& screen, const std::string& name) {
    return FindUnder(Screen(screen), name);
}

std::string ScreenReader::Text(const std::string& screen, const std::string& name) {
    GameObject* go = Element(screen, name);
    if (!go) return {};
    auto* label = go->GetComponent<TextLabel>();
    // Lets a button's name stand for the caption on a child object.
    if (!label) label = go->GetComponentInChildren<TextLabel>();
    return label ? label->text : std::string{};
}

bool ScreenReader::Press(const std::string& screen, const std::string& name, std::string* reason) {
    GameObject* go = Element(screen, name);
    if (!go) {
        if (reason) *reason = screen + "/" + name + " is not shown";
        return false;
    }
    UIQuery::Result r = UIQuery::ClickAt(UIQuery::ScreenCenter(go), go);
    // On success `reason` is left untouched.
    if (!r.ok && reason) *reason = screen + "/" + name + ": " + r.reason;
    return r.ok;
}

bool ScreenReader::PressAny(const std::string& screen, const std::vector<std::string>& words,
                            std::string* pressed) {
    std::vector<GameObject*> buttons;
    ButtonsUnder(Screen(screen), buttons);
    // Word order beats tree order: with "next", "close" a Next button is tried first even if Close
    // comes earlier in the tree.
    for (const std::string& w : words) {
        for (GameObject* b : buttons) {
            if (Lower(b->name).find(Lower(w)) == std::string::npos) continue;
            // A refused click moves on to the next match instead of giving up.
            if (UIQuery::ClickAt(UIQuery::ScreenCenter(b), b).ok) {
                if (pressed) *pressed = BaseName(b->name);
                return true;
            }
        }
    }
    return false;
}

int ScreenReader::NumberIn(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return -1;
    int v = 0;
    // The bound keeps v within int: at most 99999999 enters the step, giving 999999999 at most.
    // "1234567890" therefore stops at 123456789. Signs and separators are not parsed, so "-5"
    // gives 5 and "1,250" gives 1.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && v < 100000000; ++i)
        v = v * 10 + (text[i] - '0');
    return v;
}
