/*
 * Tests the slider and the text input field as a player uses them, with pointer, key and text
 * input fed in and then a frame run to process it. Each fixture builds its control on top of the
 * shared UI test setup and records the control's change events in a vector. The tests compare both
 * the resulting state and that record, so a missing or doubled event fails as well as a wrong
 * value.
 */
#include <cmath>
#include <limits>

#include "UITestUtil.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

using namespace nb;
using nbtest::UITest;

namespace {
class SliderTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* go = Box("slider", {0, 0}, {600, 60});
        slider = go->AddComponent<Slider>();
        // Anchors from 0 to 1 with no extra size stretch the area over the whole slider, so the
        // fill's width is the value's share of 600.
        auto* area = Element("fillArea", go, {0, 0}, {1, 1}, {0, 0}, {0, 0}, false);
        fill = Element("fill", area, {0, 0}, {1, 1}, {0, 0}, {0, 0})->GetComponent<RectTransform>();
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> changes;
};
}  // namespace

TEST_F(SliderTest, ValuesAreClampedIntoTheRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 7300 / 5000 = 1.46 stands for a ratio above full and clamps to 1. NaN compares false with
    // every number, so it can slip through plain range checks; it has to come out as the minimum.
    struct {
        float min, max, in, out;
    } cases[] = {{0, 1, 0.25f, 0.25f}, {0, 1, -3, 0},         {0, 1, 7300.0f / 5000.0f, 1},
                 {0, 1, inf, 1},       {0, 1, nan, 0},        {10, 20, 5, 10},
                 {10, 20, 25, 20},     {10, 20, 12.5f, 12.5f}};
    for (auto c : cases) {
        // Both limits are set before the value, because SetValue() clamps against the range it
        // finds at that moment.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->SetValue(c.in);
        EXPECT_FLOAT_EQ(slider->value(), c.out) << c.min << ".." << c.max << " <- " << c.in;
    }
}

TEST_F(SliderTest, FillFollowsTheValueAndChangesAreReportedOnce) {
    slider->SetValue(0.4f);
    // 0.4 of the 600 wide slider is 240.
    EXPECT_NEAR(fill->GetWorldRect().width, 240, 1e-3f);
    slider->SetValue(0.4f);  // no change, no event
    slider->SetValue(5);
    EXPECT_NEAR(fill->GetWorldRect().width, 600, 1e-3f);
    slider->SetValueWithoutNotify(0);
    EXPECT_NEAR(fill->GetWorldRect().width, 0, 1e-3f);
    // The event carries the clamped value, 1 and not 5, and the silent reset to 0 leaves no entry.
    EXPECT_EQ(changes, (std::vector<float>{0.4f, 1.0f}));
}

TEST_F(SliderTest, PressAndDragSetTheValueOnlyWhileInteractable) {
    // The slider is 600 wide and centred, so its left edge is 300 left of the centre; 150 from
    // there is 0.25 and 450 is 0.75.
    Vector2 left = Center() - Vector2{300, 0};
    Input::SetPointer(true, left + Vector2{150, 0});
    Frame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // The pointer stays down and only moves, so this frame is a drag and not a new press.
    Input::SetPointer(true, left + Vector2{450, 0});
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    Input::SetPointer(false, left + Vector2{450, 0});
    Frame();
    slider->interactable = false;
    // On an interactable slider this tap would set 60 / 600 = 0.1.
    Tap(left + Vector2{60, 0});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
}

namespace {
class InputFieldTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* go = Box("input", {0, 0}, {600, 120});
        field = go->AddComponent<InputField>();
        field->textComponent =
            Element("text", go, {0, 0}, {1, 1}, {0, 0}, {0, 0}, false)->AddComponent<TextLabel>();
        field->onValueChanged.AddListener([this](const std::string& s) { values.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        // A second element well away from the field, for the test that ends an edit by pressing
        // somewhere else.
        Box("elsewhere", {0, 600}, {200, 200});
    }
    // Text is taken up when the frame runs, so each call is one batch and gives at most one change
    // event, however many characters it holds.
    void Type(const std::string& s) {
        Input::TypeText(s);
        Frame();
    }
    void Backspace() {
        Input::PressKey(KeyCode::Backspace);
        Frame();
        // Released after the frame, so that the next call counts as a new press.
        Input::ReleaseKey(KeyCode::Backspace);
    }
    InputField* field = nullptr;
    std::vector<std::string> values, ended;
};
}  // namespace

TEST_F(InputFieldTest, TypingNeedsFocusByClick) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    Tap(Center());
    EXPECT_TRUE(field->isFocused());
    Type("ab");
    Type("c");
    Backspace();
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(values, (std::vector<std::string>{"ab", "abc", "ab"}));
    // The label shows the text (and a blinking caret while editing).
    EXPECT_EQ(field->textComponent->text.substr(0, 2), "ab");
}

TEST_F(InputFieldTest, ReturnOrAPressElsewhereEndsTheEdit) {
    Tap(Center());
    Type("12");
    Input::PressKey(KeyCode::Return);
    Frame();
    Input::ReleaseKey(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    // Typed after the edit has ended, so it must be dropped.
    Type("3");
    EXPECT_EQ(field->text(), "12");

    Tap(Center());
    // Focusing again keeps the old text, and the new character is added to it: "12" becomes "123".
    Type("3");
    Tap(Center() + Vector2{0, 600});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"12", "123"}));
    // Compared whole: once the edit has ended, no caret may remain in the label.
    EXPECT_EQ(field->textComponent->text, "123");
}

TEST_F(InputFieldTest, IntegerContentAndCharacterLimit) {
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 4;
    Tap(Center());
    // The leading minus and the digits pass, letters and the dot are dropped, and the limit of 4
    // counts the minus, so the last 4 no longer fits.
    Type("-1a2.b34");
    EXPECT_EQ(field->text(), "-123");
    Type("9");
    EXPECT_EQ(field->text(), "-123");
    // Text set from code goes through the same filter: a minus that isn't in front and the line
    // break are removed.
    field->SetText("5-5\n");
    EXPECT_EQ(field->text(), "55");
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCharacter) {
    field->characterLimit = 3;
    Tap(Center());
    Type("gr\xC3\xBC\xC3\x9F");  // "grüß": the limit counts characters, not bytes
    EXPECT_EQ(field->text(), "gr\xC3\xBC");
    // The last character takes two bytes in UTF-8; removing only one would leave a broken
    // sequence.
    Backspace();
    EXPECT_EQ(field->text(), "gr");
    Backspace();
    Backspace();
    Backspace();  // on an empty field: nothing to remove, no change event
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(values.back(), "");
    // One entry for the typed text and one for each backspace that removed something: "gr", "g"
    // and the empty string.
    EXPECT_EQ(values.size(), 4u);
}
