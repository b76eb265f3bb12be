// Press feedback of the two button kinds and the self-running UI effects, on a bare canvas.
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/data/SaveData.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonExplorer.h"
#include "game/ui/CurrencyGem.h"
#include "game/ui/IEScaleTo.h"
#include "game/ui/RippleButton.h"
#include "game/ui/TextMeshOutline.h"
#include "tests/game/GameFixture.h"

namespace {

// Builds single UI components on an otherwise empty canvas, drives them with simulated touches and
// stepped frames, and checks their scale, colour, text and events. SetUp leaves a canvas without
// content, Element hangs an image on it, and a test adds the component it studies. Down and Up
// send a finger through nb::Input and run one frame each, so a press handled in that frame can be
// checked right after the call. Frames lets time pass in between, which is how the animations are
// observed.
class ButtonEffectsTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        canvas = nb::GameObject::Create("Canvas");
        auto* rt = canvas->AddComponent<nb::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        canvas->AddComponent<nb::Canvas>();
        canvas->AddComponent<nb::CanvasScaler>();
    }
    // A 200 x 200 raycast target in the middle of the screen.
    nb::GameObject* Element(const std::string& name) {
        auto* go = nb::GameObject::Create(name);
        go->transform()->SetParent(canvas->transform(), false);
        auto* rt = go->AddComponent<nb::RectTransform>();
        rt->sizeDelta = {200, 200};
        go->AddComponent<nb::Image>();
        return go;
    }
    // Half of the 1080 x 1920 screen. At one canvas unit per pixel a 200 x 200 element covers x
    // 440 to 640 and y 860 to 1060, so this point hits it and Outside misses it by far.
    static nb::Vector2 Center() { return {540, 960}; }
    static nb::Vector2 Outside() { return {50, 50}; }
    // A finger through the Input state, so the frames in between keep the press held.
    void Down(nb::Vector2 p) {
        // The pointer is set after BeginFrame and before the world steps, so the frame run here
        // already sees the new state.
        nb::Input::BeginFrame();
        nb::Input::SetPointer(true, p);
        nb::World::Get().Frame(1.0f / 60.0f);
    }
    void Up(nb::Vector2 p) {
        nb::Input::BeginFrame();
        nb::Input::SetPointer(false, p);
        nb::World::Get().Frame(1.0f / 60.0f);
    }

    nb::GameObject* canvas = nullptr;
};

TEST_F(ButtonEffectsTest, RippleButtonGrowsWhileHeldAndFiresOncePerActivationWithInvokeOnce) {
    auto* go = Element("ripple");
    auto* b = go->AddComponent<RippleButton>();
    b->invokeOnce = true;
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Frames(1);

    // Down runs a frame itself, so the button has been held for 11 frames, about 0.18 s, when the
    // scale is read. The growth must be complete by then.
    Down(Center());
    Frames(10);
    EXPECT_NEAR(go->transform()->localScale().x, 1.2f, 1e-4f);
    Up(Center());
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    EXPECT_EQ(clicks, 1);

    // Click has to report success here: an unchanged count means something only if the press
    // really reached the button.
    ASSERT_TRUE(Click("ripple"));
    EXPECT_EQ(clicks, 1) << "invokeOnce fires once per activation";

    go->SetActive(false);
    go->SetActive(true);
    ASSERT_TRUE(Click("ripple"));
    EXPECT_EQ(clicks, 2) << "a new activation clears the invoked flag";
}

TEST_F(ButtonEffectsTest, RippleButtonReleasedOutsideRestoresScaleAndFiresNothing) {
    auto* go = Element("ripple");
    auto* b = go->AddComponent<RippleButton>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    Down(Center());
    Frames(3);
    EXPECT_GT(go->transform()->localScale().x, 1.0f);
    Up(Outside());
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    // A press routine that survived the release would lift the scale above 1 again during these
    // frames.
    Frames(5);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << "the press routine stopped";
    EXPECT_EQ(clicks, 0);
}

// A handler made from an object and a member function can be recognised when it is added a second
// time, which the duplicate check in the next test relies on.
struct ClickCounter {
    int n = 0;
    void Hit() { ++n; }
};

TEST_F(ButtonEffectsTest, ButtonBaseFiresOnReleaseAnywhereAndNotWhenDisabled) {
    auto* go = Element("base");
    auto* b = go->AddComponent<ButtonBase>();
    ClickCounter counter;
    b->AddListener(EventHandler<>(&counter, &ClickCounter::Hit));
    b->AddListener(EventHandler<>(&counter, &ClickCounter::Hit));  // same handler: no duplicate
    EXPECT_EQ(b->listenerCount(), 1);
    Frames(1);

    Down(Center());
    Frames(10);
    EXPECT_NEAR(go->transform()->localScale().x, 0.95f, 1e-4f);
    Up(Outside());
    EXPECT_EQ(counter.n, 1) << "ButtonBase fires wherever the press ends";
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);

    b->SetState(false);
    Down(Center());
    Frames(5);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << "no press animation while disabled";
    Up(Center());
    EXPECT_EQ(counter.n, 1);
}

TEST_F(ButtonEffectsTest, ButtonExplorerMaskWithoutMaskLogsAndChangesNothingElse) {
    auto* go = Element("explorer");
    auto* b = go->AddComponent<ButtonExplorer>();
    b->disableType = DisableType::MASK;
    // No frame has run yet, so mainBg must already be set when AddComponent returns.
    const nb::Color before = b->mainBg->color;
    b->SetState(false);
    EXPECT_FALSE(b->interactable);
    EXPECT_EQ(b->mainBg->color, before);
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back(), "[ButtonExplorer] Set up <color = red>disableMask</color> first, plz!");

    // The button is already disabled at this point, so SetState must apply the look even when the
    // state stays the same. An early return for an unchanged state would leave the old colour.
    b->disableType = DisableType::COLOR;
    b->SetState(false);
    EXPECT_EQ(b->mainBg->color, b->disableColor);
    b->SetState(true);
    EXPECT_EQ(b->mainBg->color, nb::Color::white());
}

TEST_F(ButtonEffectsTest, IEScaleToFlickerLoopsWhileActiveAndStopsWhereItIsOnDeactivation) {
    auto* go = Element("pulse");
    // The object stays inactive while the fields are filled in, because an autoRun effect starts
    // on activation and has to find its final values then.
    go->SetActive(false);
    auto* s = go->AddComponent<IEScaleTo>();
    s->autoRun = true;
    s->loop = true;
    s->scaleType = IEScaleTo::ScaleType::Flicker;
    s->scaleFrom = {1, 1, 1};
    s->scaleTo = {2, 2, 2};
    s->duration = 0.3f;
    go->SetActive(true);
    // Both start values lie outside the range 1 to 2, so the first sample replaces them.
    float lo = 10, hi = 0;
    // One pulse takes 0.6 s, 0.3 s out and 0.3 s back, and 2.5 / 0.6 is a little over 4.
    for (int i = 0; i < 150; ++i) {  // 2.5 s: four full pulses
        Frames(1);
        lo = std::min(lo, go->transform()->localScale().x);
        hi = std::max(hi, go->transform()->localScale().x);
    }
    EXPECT_NEAR(lo, 1.0f, 0.05f);
    EXPECT_NEAR(hi, 2.0f, 0.05f);
    // This makes 155 frames in all, roughly 11 frames into a 36-frame pulse. The effect is
    // therefore cut off between its two ends, and a jump to either end on deactivation would show.
    Frames(5);
    go->SetActive(false);
    const float at = go->transform()->localScale().x;
    Frames(30);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, at);
}

TEST_F(ButtonEffectsTest, TextMeshOutlineDoublesItsStepOnBigScreens) {
    auto* go = nb::GameObject::Create("label");
    go->AddComponent<nb::TextMesh>();
    auto* o = go->AddComponent<TextMeshOutline>();
    o->resolutionDependant = true;
    EXPECT_FLOAT_EQ(o->PixelStep(), 2.0f) << "1080 x 1920 exceeds 1024";
    o->resolutionDependant = false;
    EXPECT_FLOAT_EQ(o->PixelStep(), 1.0f);
    // At 540 x 960 both sides are below 1024, so the step stays at 1 even with resolutionDependant
    // switched on.
    nb::Screen::width = 540;
    nb::Screen::height = 960;
    o->resolutionDependant = true;
    EXPECT_FLOAT_EQ(o->PixelStep(), 1.0f);
    Frames(2);
    EXPECT_EQ(go->GetComponentsInChildren<nb::TextMesh>().size(), 9u) << "the label and its eight copies";
}

TEST_F(ButtonEffectsTest, CurrencyGemShowsTheBalanceAndFollowsGemChange) {
    // The balance is set before the counter exists, so the first text has to come from the saved
    // value and not from a change event.
    SaveData::SetGem(120);
    auto* go = Element("gems");
    auto* label = go->AddComponent<nb::TextLabel>();
    auto* gem = go->AddComponent<CurrencyGem>();
    gem->gemValue = label;
    Frames(1);
    EXPECT_EQ(label->text, "120");
    // No frame runs before the next check: the label must be updated within the SetGem call
    // itself.
    SaveData::SetGem(450);
    EXPECT_EQ(label->text, "450");
    nb::DestroyImmediate(go);
    SaveData::SetGem(10);  // a destroyed counter no longer listens
}

}  // namespace
