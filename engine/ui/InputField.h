// A one-line text entry. A click focuses it; while focused it takes the text typed each
// frame (Input::inputString()), Backspace deletes the last character, Return or Escape or a
// press elsewhere ends the edit (onEndEdit). characterLimit counts characters (UTF-8 code
// points), 0 for none; IntegerNumber accepts digits and a leading minus only.
#pragma once

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIEvent.h"

namespace nb {

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IDeselectHandler,
                   public IUpdateSelectedHandler {
    NB_COMPONENT(InputField)
public:
    enum class ContentType { Standard = 0, IntegerNumber = 1 };

    Ref<TextLabel> textComponent;  // shows the text (and the caret while focused)
    Ref<Graphic> placeholder;      // shown while the text is empty
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void OnUpdateSelected() override;

    const std::string& text() const { return text_; }
    // Applies the content type and limit; fires onValueChanged when the text changed.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // The text `t` filtered for the content type and cut to the limit.
    std::string Validate(const std::string& t) const;

private:
    void Change(std::string next, bool notify);
    void RefreshDisplay();
    std::string text_;
    bool focused_ = false;
};

}  // namespace nb
