// The HUD over a level: caption, targets left, keys, the lights-off sequence, home, level jump.
#include <filesystem>
#include <fstream>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Player.h"
#include "game/screens/IngamePanel/IngamePanel.h"
#include "game/ui/UIManagerSystem.h"
#include "tests/engine/render/ScreenPixels.h"
#include "tests/game/GameFixture.h"

namespace {

struct EventCounter {
    int fogOff = 0, ends = 0;
    void OnDeActiveFog() { ++fogOff; }
    void OnEndGame(const EventKey::EndGame&) { ++ends; }
};

class IngamePanelTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadGameScene();
        auto* bus = EventDispatcher::Instance();
        bus->AddListener<EventKey::DeActiveFog>(&events, &EventCounter::OnDeActiveFog);
        bus->AddListener<EventKey::EndGame>(&events, &EventCounter::OnEndGame);
        Seconds(0.2f);
    }
    void TearDown() override {
        auto* bus = EventDispatcher::Instance();
        bus->RemoveListener<EventKey::DeActiveFog>(&events, &EventCounter::OnDeActiveFog);
        bus->RemoveListener<EventKey::EndGame>(&events, &EventCounter::OnEndGame);
        GameFixture::TearDown();
    }
    // Starts a level as the lifecycle announces it (level index, kills needed, fog).
    IngamePanel* Start(int level, int condition, bool fog) {
        GameController::Instance()->SetCurrentLevel(level);
        EventDispatcher::Instance()->Dispatch(EventKey::StartNewGame{condition, fog});
        auto* go = nb::UIQuery::Find("IngamePanel");
        if (!go) return nullptr;
        Frames(1);
        return go->GetComponent<IngamePanel>();
    }
    static void Kill() { EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{}); }
    static bool Shown(const std::string& path) { return nb::UIQuery::Find(path) != nullptr; }

    EventCounter events;
};

TEST_F(IngamePanelTest, PlayShowsTheHudWithTheCaptionAndTheTargetCount) {
    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    auto* go = nb::UIQuery::Find("IngamePanel");
    ASSERT_NE(go, nullptr) << Joined(errors);
    auto* hud = go->GetComponent<IngamePanel>();
    EXPECT_EQ(hud->levelTxt->text, "level 1");
    EXPECT_EQ(hud->countEnemy->text, std::to_string(GameController::Instance()->enemyCondition));
    EXPECT_FALSE(Shown("HomePanel"));
}

TEST_F(IngamePanelTest, KillsCountDownAndTheFirstLevelRevealsTheTargetGroupWithThreeBlinks) {
    IngamePanel* hud = Start(0, 3, false);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->levelTxt->text, "level 1");
    EXPECT_EQ(hud->countEnemy->text, "3");
    EXPECT_FALSE(hud->groupTarget->activeSelf());

    Kill();
    EXPECT_EQ(hud->countEnemy->text, "2");
    EXPECT_TRUE(hud->groupTarget->activeSelf());
    // Sample the blink: hidden 0.5–0.65, 0.8–0.95, 1.1–1.25 s; shown from 1.25 s.
    const struct {
        float at;
        bool shown;
    } samples[] = {{0.45f, true}, {0.58f, false}, {0.72f, true}, {0.87f, false},
                   {1.02f, true}, {1.17f, false}, {1.33f, true}, {2.0f, true}};
    float t = 0;
    for (const auto& s : samples) {
        Seconds(s.at - t);
        t = s.at;
        EXPECT_EQ(hud->groupTarget->activeSelf(), s.shown) << "at " << s.at << " s";
    }
    Kill();
    Seconds(0.6f);
    EXPECT_TRUE(hud->groupTarget->activeSelf()) << "a second kill does not blink";
    EXPECT_EQ(hud->countEnemy->text, "1");

    // A later start of level 1 hides the group again and no kill reveals it any more.
    hud = Start(0, 2, false);
    EXPECT_FALSE(hud->groupTarget->activeSelf());
    Kill();
    EXPECT_FALSE(hud->groupTarget->activeSelf());
    // Other levels leave it as it is.
    hud = Start(4, 2, false);
    EXPECT_EQ(hud->levelTxt->text, "level 5");
    EXPECT_FALSE(hud->groupTarget->activeSelf());
}

TEST_F(IngamePanelTest, KeyStripShowsOneIconPerHeldKeyForAMoment) {
    IngamePanel* hud = Start(2, 2, false);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->groupKey->activeSelf());
    for (int total : {0, 2, 7}) {
        EventDispatcher::Instance()->Dispatch(EventKey::OnCollectKey{total});
        EXPECT_TRUE(hud->groupKey->activeSelf());
        for (size_t i = 0; i < hud->keys.size(); ++i)
            EXPECT_EQ(hud->keys[i]->activeSelf(), static_cast<int>(i) < total)
                << total << " keys, icon " << i;
        Seconds(0.8f);
        EXPECT_FALSE(hud->groupKey->activeSelf());
    }
}

TEST_F(IngamePanelTest, FogLevelPlaysLightsOffAndTheFixLightButtonTurnsTheFogOff) {
    IngamePanel* hud = Start(1, 2, true);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->groupElectric->gameObject()->activeSelf());
    Seconds(0.45f);
    EXPECT_FALSE(hud->groupElectric->gameObject()->activeSelf());
    Seconds(0.1f);
    EXPECT_TRUE(hud->groupElectric->gameObject()->activeSelf());
    Seconds(2.4f);  // 2.95 s
    EXPECT_FALSE(hud->groupElectric->gameObject()->activeSelf());
    EXPECT_FALSE(hud->fixLightButton->gameObject()->activeSelf());
    Seconds(4.75f);  // 7.7 s
    EXPECT_FALSE(hud->fixLightButton->gameObject()->activeSelf());
    Seconds(0.2f);  // 7.9 s
    ASSERT_TRUE(hud->fixLightButton->gameObject()->activeSelf());
    EXPECT_TRUE(hud->tweenButtonLight.IsActive());

    ASSERT_TRUE(Click("IngamePanel/fixLightButton"));
    EXPECT_EQ(events.fogOff, 1);
    EXPECT_FALSE(hud->fixLightButton->gameObject()->activeSelf());
    EXPECT_FALSE(hud->tweenButtonLight.IsActive());
}

TEST_F(IngamePanelTest, ANewLevelStopsAPendingFixLightRevealAndItsPulse) {
    IngamePanel* hud = Start(1, 2, true);
    Seconds(3.5f);
    ASSERT_TRUE(hud->tweenShow.IsActive());
    ASSERT_TRUE(hud->tweenButtonLight.IsActive());
    hud = Start(2, 2, false);
    EXPECT_FALSE(hud->tweenShow.IsActive());
    EXPECT_FALSE(hud->tweenButtonLight.IsActive());
    Seconds(6.0f);
    EXPECT_FALSE(hud->fixLightButton->gameObject()->activeSelf());
}

TEST_F(IngamePanelTest, HomeButtonLeavesTheLevelWithNoEndEvent) {
    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    ASSERT_TRUE(Shown("IngamePanel")) << Joined(errors);
    ASSERT_TRUE(GameController::Instance()->levelGO);
    Frames(1);  // the HUD wires its buttons on its first frame
    ASSERT_TRUE(Click("IngamePanel/homeButton"));
    EXPECT_FALSE(Shown("IngamePanel"));
    EXPECT_TRUE(Shown("HomePanel"));
    Seconds(2.0f);
    EXPECT_FALSE(GameController::Instance()->levelGO);
    EXPECT_EQ(events.ends, 0);
}

// Home during a fog level's intro, then Play on a level without fog: nothing of the fog level
// (its pause, its lights-off overlay, its fix-light button) reaches the new level.
TEST_F(IngamePanelTest, LeavingAFogLevelDuringItsIntroLeavesNothingBehind) {
    int fogLevel = -1;
    for (int i = 0; i < 50 && fogLevel < 0; ++i) {
        std::ifstream in(std::string(NB_SOURCE_DIR "/content/") + GameController::LevelAssetPath(i + 1) +
                         ".json");
        const nb::Json level = nb::Json::parse(in, nullptr, false);
        ASSERT_FALSE(level.is_discarded());
        for (const auto& c : level["components"])
            if (c.value("type", "") == "LevelData" && c.value("isLevelFOG", false)) fogLevel = i;
    }
    ASSERT_GE(fogLevel, 0);
    GameController* gc = GameController::Instance();
    for (float leaveAt : {0.1f, 1.0f, 3.4f}) {
        SCOPED_TRACE(leaveAt);
        SaveData::SetLevelUnlocked(fogLevel);
        ASSERT_TRUE(Click("HomePanel/buttonPlay"));
        Frames(1);
        Seconds(leaveAt);
        ASSERT_TRUE(Click("IngamePanel/homeButton"));
        EXPECT_FALSE(gc->IsPause);
        SaveData::SetLevelUnlocked(fogLevel + 1);  // a level without fog follows
        ASSERT_TRUE(Click("HomePanel/buttonPlay"));
        ASSERT_FALSE(gc->levelGO->isLevelFOG);
        auto* hud = nb::UIQuery::Find("IngamePanel")->GetComponent<IngamePanel>();
        ASSERT_TRUE(Player::instance);
        Player::instance->health = 100000;  // the guards of the new level must not end it meanwhile
        for (int i = 0; i < 10 * 60; ++i) {
            Frames(1);
            ASSERT_FALSE(gc->IsPause) << "frozen at frame " << i;
            ASSERT_FALSE(hud->fixLightButton->gameObject()->activeSelf()) << "frame " << i;
            ASSERT_FALSE(hud->groupElectric->gameObject()->activeSelf()) << "frame " << i;
        }
        ASSERT_TRUE(Click("IngamePanel/homeButton"));
    }
}

TEST_F(IngamePanelTest, SpaceOpensTheLevelJumpWhichRejectsAnythingButALevelNumber) {
    IngamePanel* hud = Start(0, 2, false);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->hack->activeSelf());
    nb::Input::BeginFrame();
    nb::Input::PressKey(nb::KeyCode::Space);
    nb::World::Get().Frame(1.0f / 60.0f);
    nb::Input::ReleaseKey(nb::KeyCode::Space);
    ASSERT_TRUE(hud->hack->activeSelf());
    for (const char* bad : {"", "0"}) {
        hud->input->SetText(bad);
        hud->LoadHack();
        EXPECT_EQ(GameController::Instance()->CurrentLevel(), 0) << "\"" << bad << "\"";
    }
    hud->input->SetText("3");
    ASSERT_TRUE(Click("IngamePanel/hack/buttonGo"));
    EXPECT_EQ(GameController::Instance()->CurrentLevel(), 2) << Joined(errors);
}

GameObject* FindDeep(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name == name) return root;
    for (Transform* c : root->transform()->children())
        if (GameObject* g = FindDeep(c->gameObject(), name)) return g;
    return nullptr;
}
nb::Rect ScreenRect(GameObject* go) {
    return go->GetComponent<nb::RectTransform>()->GetWorldRect();
}

// On a 411 dp wide phone (1080 pixels across) a thumb needs 48 dp: 126 pixels.
TEST_F(IngamePanelTest, ButtonsAThumbMustHitAreAtLeastFortyEightDp) {
    nb::Screen::width = 1080;
    nb::Screen::height = 2340;
    const float minPx = 48.0f * 1080.0f / 411.0f;
    GameObject* home = nb::UIQuery::Find("HomePanel");
    ASSERT_TRUE(home);
    std::vector<GameObject*> buttons;
    for (const char* name : {"btnSoundOn", "btnSoundOff", "btnVibrateOn", "btnVibrateOff", "buttonSetting",
                             "buttonRemoveAds", "buttonPlay", "buttonShop"})
        buttons.push_back(FindDeep(home, name));
    IngamePanel* hud = Start(0, 2, false);
    ASSERT_TRUE(hud);
    for (const char* name : {"homeButton", "fixLightButton", "buttonGo"})
        buttons.push_back(FindDeep(hud->gameObject(), name));
    // Measured in the button's own space (the settings group is folded away until opened);
    // at 1080 pixels across a reference pixel is a screen pixel.
    for (GameObject* b : buttons) {
        ASSERT_TRUE(b);
        const nb::Vector2 size = b->GetComponent<nb::RectTransform>()->size();
        EXPECT_GE(size.x, minPx) << b->name;
        EXPECT_GE(size.y, minPx) << b->name;
    }
}

// The fix-light button lies in the HUD's top band, clear of the level below it (the player's
// start spot among it) and of the other HUD items, on a 9:16 and a 19.5:9 screen.
TEST_F(IngamePanelTest, TheFixLightButtonSitsInTheTopBandBesideTheOtherItems) {
    for (int h : {1920, 2340}) {
        SCOPED_TRACE(h);
        nb::Screen::width = 1080;
        nb::Screen::height = h;
        IngamePanel* hud = Start(1, 2, true);
        ASSERT_TRUE(hud);
        const nb::Rect button = ScreenRect(hud->fixLightButton->gameObject());
        // The HUD covers the top 4 of the at least 20 world units the camera shows: 384 of the
        // canvas's 1920 reference pixels; 1080 pixels across make one screen pixel per reference pixel.
        const float bandBottom = static_cast<float>(h) - 384.0f;
        EXPECT_GE(button.yMin() - (button.height * 0.075f), bandBottom - 1.0f)
            << "even at the top of its pulse";
        for (GameObject* other : {hud->homeButton->gameObject(), hud->groupTarget.get(), hud->groupKey.get(),
                                  FindDeep(hud->gameObject(), "caption")}) {
            ASSERT_TRUE(other);
            const nb::Rect o = ScreenRect(other);
            const bool apart = button.xMax() <= o.xMin() || o.xMax() <= button.xMin() ||
                               button.yMax() <= o.yMin() || o.yMax() <= button.yMin();
            EXPECT_TRUE(apart) << other->name;
        }
        hud->Hide({});
    }
}

// Renders the HUD of a level over the level at the desktop window's size (written to
// test-output/shots/hud.png for a look) and checks what a player sees: the home button and
// the two keys held are drawn, and the key slot not yet earned shows nothing.
TEST_F(IngamePanelTest, HudOverALevelDrawsTheHomeButtonAndTheKeysHeld) {
    nb::WindowDesc desc;
    desc.hidden = true;
    desc.vsync = false;
    std::string err;
    if (!nb::Window::Open(desc, &err) || !nb::Renderer::Init(false, &err)) FAIL() << "no GL: " << err;
    nb::Window::RefreshSize();
    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Seconds(0.5f);
    EventDispatcher::Instance()->Dispatch(EventKey::OnCollectKey{2});
    Seconds(0.3f);
    const std::string dir = std::string(NB_TEST_OUTPUT_DIR) + "/shots/";
    std::filesystem::create_directories(dir);
    nb::Renderer::RequestScreenshot(dir + "hud.png");
    for (int i = 0; i < 5 && nb::Renderer::screenshotPending(); ++i) Frames(1);
    EXPECT_FALSE(nb::Renderer::screenshotPending());

    IngamePanel* hud = nb::FindObjectOfType<IngamePanel>();
    ASSERT_TRUE(hud && hud->keys.size() == 3u);
    auto drawn = [this](GameObject* go) {
        return nb::test::DrawnShare(go, ScreenRect(go), [this] { Frames(1); });
    };
    EXPECT_GT(drawn(hud->homeButton->gameObject()), 0.3f);
    EXPECT_GT(drawn(hud->keys[0].get()), 0.1f);
    EXPECT_GT(drawn(hud->keys[1].get()), 0.1f);
    EXPECT_FALSE(hud->keys[2]->activeSelf());
}

}  // namespace
