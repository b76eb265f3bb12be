/*
 * Keeps a one-line text and edits it while focused. Each event-system step for the selected object
 * builds the next text from typed characters and Backspace, and Change stores it, refreshes the
 * labels and fires onValueChanged. Focus is tied to the EventSystem's selection: activating
 * selects the object, while deselection, disabling, Return or Escape lead to DeactivateInputField,
 * which fires onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace nb {

namespace {
// The lead byte's marker gives the length and each following byte carries six bits: U+00E9 becomes
// C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Drops the last UTF-8 code point (continuation bytes are 10xxxxxx).
void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) return;
    }
}
}  // namespace

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("characterLimit", characterLimit);
    v("contentType", contentType);
    v("text", text_);
}

void InputField::Awake() {
    Selectable::Awake();
    // Fields writes loaded text straight into text_, so the content type and limit are applied
    // here, without firing an event.
    text_ = Validate(text_);
    RefreshDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) DeactivateInputField();
}

std::string InputField::Validate(const std::string& t) const {
    std::string out;
    int count = 0;
    for (uint32_t cp : Font::DecodeUtf8(t)) {
        // Only accepted characters count: with a limit of 3, IntegerNumber turns "1a234" into
        // "123".
        if (characterLimit > 0 && count >= characterLimit) break;
        if (cp < 0x20 || cp == 0x7F) continue;  // control characters never enter the text
        if (contentType == ContentType::IntegerNumber) {
            bool digit = cp >= '0' && cp <= '9';
            bool sign = cp == '-' && out.empty();
            if (!digit && !sign) continue;
        }
        AppendUtf8(out, cp);
        ++count;
    }
    return out;
}

void InputField::SetText(const std::string& t) {
    Change(Validate(t), true);
}
void InputField::SetTextWithoutNotify(const std::string& t) {
    Change(Validate(t), false);
}

void InputField::Change(std::string next, bool notify) {
    // OnUpdateSelected calls this on each focused step, so without the early return onValueChanged
    // would fire even when nothing was typed.
    if (next == text_) return;
    text_ = std::move(next);
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    if (EventSystem::currentSelectedGameObject() != gameObject())
        EventSystem::SetSelectedGameObject(gameObject());
    RefreshDisplay();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection is dropped: that can call OnDeselect, which must find the edit
    // already over, or onEndEdit would fire twice.
    focused_ = false;
    RefreshDisplay();
    if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    if (focused_) DeactivateInputField();
}

void InputField::OnUpdateSelected() {
    if (!focused_) return;
    // A field made non-interactable during an edit ends it without taking this step's input.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    std::string next = text_;
    const std::string& typed = Input::inputString();
    // The whole text is validated, not just the typed part, because the limit and the leading
    // minus depend on what is already there.
    if (!typed.empty()) next = Validate(next + typed);
    if (Input::GetKeyDown(KeyCode::Backspace)) PopCodePoint(next);
    Change(std::move(next), true);
    // Comes after Change so that onEndEdit receives the characters typed in this same step.
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Refreshed each frame because the caret blinks even while the text stays the same.
    RefreshDisplay();
}

void InputField::RefreshDisplay() {
    if (TextLabel* label = textComponent.get()) {
        // A caret that blinks twice a second on the real clock while editing.
        bool caret = focused_ && std::fmod(Time::unscaledTime, 1.0) < 0.5;
        // The caret goes into the label only, so text_ and the events never carry it.
        label->text = caret ? text_ + "|" : text_;
    }
    if (Graphic* ph = placeholder.get()) ph->SetEnabled(text_.empty() && !focused_);
}

}  // namespace nb
