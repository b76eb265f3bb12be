// The panel stack: show types, hide rules, templates found by class name.
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/screens/IngamePanel/IngamePanel.h"
#include "game/ui/UIManagerSystem.h"
#include "tests/game/GameFixture.h"

namespace {

// Puts screens on and off the stack of UIManagerSystem and checks what is visible, what is stacked
// and what is known. Two lists carry the state: panels holds the screens the manager knows, and
// activing is the stack with its top at the back. SetUp adds a hidden PanelA and PanelB to panels,
// so Show can use them without loading a template. Visibility and stack membership are checked
// separately, because a screen can be hidden and still be stacked.
class PanelA : public Panel {
    NB_COMPONENT(PanelA)
};
class PanelB : public Panel {
    NB_COMPONENT(PanelB)
};
class NoTemplatePanel : public Panel {
    NB_COMPONENT(NoTemplatePanel)
};
// These calls run during static initialisation, before the first test starts. The constants exist
// only to give the calls a place at namespace scope.
[[maybe_unused]] const bool kPanelARegistered = nb::ComponentRegistry::Add<PanelA>();
[[maybe_unused]] const bool kPanelBRegistered = nb::ComponentRegistry::Add<PanelB>();
[[maybe_unused]] const bool kNoTemplatePanelRegistered = nb::ComponentRegistry::Add<NoTemplatePanel>();

using ShowType = UIManagerSystem::ShowType;

class PanelManagerTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ui = UIManagerSystem::Instance();
        a = Assign<PanelA>("PanelA");
        b = Assign<PanelB>("PanelB");
    }
    // A screen placed under the manager beforehand, hidden, as a scene may carry them.
    template <class P>
    P* Assign(const char* name) {
        auto* go = nb::GameObject::Create(name);
        go->transform()->SetParent(ui->transform(), false);
        P* p = go->AddComponent<P>();
        go->SetActive(false);
        // Being listed in panels is what makes Show return this very object, and the tests compare
        // the result with a and b.
        ui->panels.push_back(p);
        return p;
    }
    static bool Shown(Panel* p) { return p->gameObject()->activeSelf(); }
    size_t StackSize() const { return ui->activing.size(); }

    UIManagerSystem* ui = nullptr;
    PanelA* a = nullptr;
    PanelB* b = nullptr;
};

TEST_F(PanelManagerTest, InstanceMakesAScreenCanvasWhenTheSceneHasNone) {
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->gameObject()->name, "UIManagerSystem");
    EXPECT_NE(ui->GetComponent<nb::Canvas>(), nullptr);
    auto* scaler = ui->GetComponent<nb::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, nb::Vector2(1080, 1920));
    EXPECT_EQ(UIManagerSystem::Instance(), ui);
}

TEST_F(PanelManagerTest, KeepCurrentStacksAndAReShowOnlyReactivates) {
    EXPECT_EQ(ui->Show<PanelA>({}, ShowType::KeepCurrent), a);
    EXPECT_EQ(ui->Show<PanelB>({}, ShowType::KeepCurrent), b);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(b));
    EXPECT_EQ(StackSize(), 2u);

    // This is the panel's own Hide, which only switches the screen off. Hide on the manager, used
    // in later tests, also takes it off the stack.
    a->Hide();
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(ui->Activing(a)) << "a screen that hides itself stays on the stack";
    EXPECT_EQ(ui->Show<PanelA>({}, ShowType::DissmissCurrent), a);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(b)) << "re-showing a stacked screen dismisses nothing";
    EXPECT_EQ(StackSize(), 2u);
    // The order is kept as well: the stack is still A, B, so A is visible again while B remains
    // the top.
    EXPECT_EQ(ui->activing.back().get(), b);
}

TEST_F(PanelManagerTest, DismissPopsTheTopAndPauseHidesIt) {
    ui->Show<PanelA>({}, ShowType::KeepCurrent);
    // DissmissCurrent removes A before B goes on, leaving one entry. PauseCurrent further down
    // only hides A, leaving two, and that is why A can come back when B is hidden.
    ui->Show<PanelB>({}, ShowType::DissmissCurrent);
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(ui->Activing(a));
    EXPECT_EQ(StackSize(), 1u);

    ui->HideAll();
    ui->Show<PanelA>({}, ShowType::KeepCurrent);
    ui->Show<PanelB>({}, ShowType::PauseCurrent);
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(ui->Activing(a));
    EXPECT_EQ(StackSize(), 2u);

    ui->Hide<PanelB>();
    EXPECT_FALSE(Shown(b));
    EXPECT_TRUE(Shown(a)) << "hiding the top shows the screen under it";
    EXPECT_EQ(StackSize(), 1u);
}

TEST_F(PanelManagerTest, HideOfAScreenNotOnTopIsRefused) {
    ui->Show<PanelA>({}, ShowType::KeepCurrent);
    ui->Show<PanelB>({}, ShowType::KeepCurrent);
    // A is stacked, but B is above it. The manager hides a screen by type only when it is the top,
    // so the call logs an error and leaves visibility and stack as they were.
    ui->Hide<PanelA>();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "[Menu] PanelA is not in current activing!");
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(StackSize(), 2u);
}

TEST_F(PanelManagerTest, HideAllEmptiesTheStackAndHidesEveryStackedScreen) {
    ui->Show<PanelA>({}, ShowType::KeepCurrent);
    ui->Show<PanelB>({}, ShowType::KeepCurrent);
    ui->HideAll();
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(b));
}

TEST_F(PanelManagerTest, BackRespectsPhysicBackEnable) {
    ui->Show<PanelA>({}, ShowType::KeepCurrent);
    ui->Show<PanelB>({}, ShowType::PauseCurrent);
    // The flag is read from the top screen at the moment of the call. While it is false Back does
    // nothing; once it is true Back pops B and brings the paused A back.
    b->physicBackEnable = false;
    ui->Back();
    EXPECT_TRUE(Shown(b));
    EXPECT_EQ(StackSize(), 2u);
    b->physicBackEnable = true;
    ui->Back();
    EXPECT_FALSE(Shown(b));
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(StackSize(), 1u);
}

TEST_F(PanelManagerTest, DuplicateShowsACopyThatIsDestroyedWhenHidden) {
    ui->Show<PanelA>({}, ShowType::KeepCurrent);
    PanelA* copy = ui->Show<PanelA>({}, ShowType::Duplicate);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_TRUE(copy->duplicated);
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(StackSize(), 2u);
    EXPECT_EQ(ui->panels.size(), 2u) << "the copy is not a known screen";
    // The raw pointer cannot tell whether its object still exists, so a Ref is taken before
    // hiding. It turns false once the copy is destroyed, which may take until the end of the next
    // frame.
    nb::Ref<PanelA> ref(copy);
    copy->Hide();
    Frames(1);
    EXPECT_FALSE(ref) << "hiding a copy destroys it";
    ui->Show<PanelB>({}, ShowType::KeepCurrent);
    // The two entries are A and B. A destroyed copy still on the stack would make three.
    EXPECT_EQ(StackSize(), 2u) << "the destroyed copy left the stack";
}

TEST_F(PanelManagerTest, TemplatesAreLoadedByClassNameOnceAndParentedUnderTheManager) {
    IngamePanel* hud = ui->Show<IngamePanel>({}, ShowType::KeepCurrent);
    ASSERT_NE(hud, nullptr) << Joined(errors);
    EXPECT_EQ(hud->transform()->parent(), ui->transform());
    const size_t known = ui->panels.size();
    // The screen hides itself and is then asked for again: the same object must come back and
    // panels must not grow, which shows that the template was not instantiated a second time.
    hud->Hide();
    EXPECT_EQ(ui->Show<IngamePanel>({}, ShowType::KeepCurrent), hud);
    EXPECT_EQ(ui->panels.size(), known);
}

TEST_F(PanelManagerTest, AMissingTemplateIsLoggedAndChangesNothing) {
    ui->Show<PanelA>({}, ShowType::KeepCurrent);
    // DissmissCurrent would normally remove A. A stays because a failed lookup must end the call
    // before the stack is touched, otherwise the player would be left without a screen.
    EXPECT_EQ(ui->Show<NoTemplatePanel>({}, ShowType::DissmissCurrent), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(),
              "[Menu] Can't find prefab at path Resources/Prefabs/UI/Panels/NoTemplatePanel/NoTemplatePanel");
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(StackSize(), 1u);
    Frames(2);
}

}  // namespace
