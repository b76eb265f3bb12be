/*
 * Exercises finding UI elements by path and clicking them from a script, first on boxes built in
 * the test, then on the SampleScreen prefab. A click returns ok and a reason, and listeners that
 * count Button::onClick calls show whether it really arrived. The prefab is instantiated under the
 * fixture's canvas and given one frame before its elements are looked up.
 */
#include "UITestUtil.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIQuery.h"

using namespace nb;
using nbtest::UITest;

// A path may start at any ancestor, and the "(Clone)" suffix may be written or left out. The
// sibling buttonPlayer guards against prefix matches, and an inactive element is not found.
TEST_F(UITest, FindMatchesWholeNamesAtTheEndOfThePath) {
    auto* panel = Box("HomePanel(Clone)", {0, 0}, {800, 800});
    auto* play = Box("buttonPlay", {0, 0}, {200, 100}, panel);
    Box("buttonPlayer", {0, 200}, {200, 100}, panel);
    EXPECT_EQ(UIQuery::Find("HomePanel/buttonPlay"), play);
    EXPECT_EQ(UIQuery::Find("HomePanel(Clone)/buttonPlay"), play);
    EXPECT_EQ(UIQuery::Find("Canvas/HomePanel/buttonPlay"), play);
    EXPECT_EQ(UIQuery::Find("buttonPlay"), play);
    EXPECT_EQ(UIQuery::Find("Panel/buttonPlay"), nullptr);  // names match whole
    EXPECT_EQ(UIQuery::Find(""), nullptr);
    play->SetActive(false);
    EXPECT_EQ(UIQuery::Find("HomePanel/buttonPlay"), nullptr);
}

TEST_F(UITest, ClickGoesThroughTheRoutingSoACoveredElementIsNotClicked) {
    auto* panel = Box("HomePanel", {0, 0}, {800, 800});
    int clicks = 0;
    Box("buttonPlay", {0, 0}, {200, 100}, panel)->AddComponent<Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    auto r = UIQuery::Click("HomePanel/buttonPlay");
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(clicks, 1);

    // The popup is a later sibling of HomePanel, shares its centre and is larger, 900 against 800,
    // so its raycast-target Image takes the pointer over the button. The click count must
    // therefore stay at 1.
    auto* popup = Box("Popup", {0, 0}, {900, 900});
    r = UIQuery::Click("HomePanel/buttonPlay");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("covered by 'Canvas/Popup'"), std::string::npos) << r.reason;
    EXPECT_EQ(clicks, 1);

    popup->SetActive(false);
    EXPECT_TRUE(UIQuery::Click("HomePanel/buttonPlay").ok);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(UIQuery::Click("HomePanel/missing").ok);
    // The scripted click leaves the game's pointer alone.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(UITest, SampleScreenPrefabLoadsAndItsElementsWork) {
    auto prefab = Resources::Load<Prefab>("Prefabs/UI/Samples/SampleScreen");
    ASSERT_TRUE(prefab);
    GameObject* screen = Instantiate(*prefab, canvas->transform());
    ASSERT_TRUE(screen);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    Frame();

    auto* title = UIQuery::Find("SampleScreen/panel/title");
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->GetComponent<TextLabel>()->text.empty());
    auto* sliderGo = UIQuery::Find("SampleScreen/panel/sliderGem");
    ASSERT_TRUE(sliderGo);
    EXPECT_GT(sliderGo->GetComponent<Slider>()->value(), 0.0f);
    ASSERT_TRUE(UIQuery::Find("SampleScreen/panel/buttonPlay/label"));
    auto* panelImage = UIQuery::Find("SampleScreen/panel")->GetComponent<Image>();
    ASSERT_TRUE(panelImage->sprite);
    EXPECT_TRUE(panelImage->sprite->hasBorder());

    int clicks = 0;
    UIQuery::Find("SampleScreen/panel/buttonPlay")->GetComponent<Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    auto r = UIQuery::Click("SampleScreen/panel/buttonPlay");
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(clicks, 1);

    // The click has to come before the typing, as it puts the field into editing; the text is
    // compared after a frame has run.
    EXPECT_TRUE(UIQuery::Click("SampleScreen/panel/inputName").ok);
    Input::TypeText("Kage");
    Frame();
    EXPECT_EQ(UIQuery::Find("SampleScreen/panel/inputName")->GetComponent<InputField>()->text(), "Kage");
}
