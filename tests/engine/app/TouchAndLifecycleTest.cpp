// Touch folding into the pointer, the app's pause/resume as a phone delivers it, the frame
// pacer, and the command line that sets them up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/app/AppLifecycle.h"
#include "engine/app/AppOptions.h"
#include "engine/app/FramePacer.h"
#include "engine/app/InputScript.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace nb;

namespace {

class PauseCounter : public Behaviour {
    NB_COMPONENT(PauseCounter)
public:
    int pauses = 0, resumes = 0;
    // What the game does on pause: write what it keeps (missions, records) to the store.
    void OnApplicationPause(bool paused) override {
        if (paused) {
            ++pauses;
            PlayerPrefs::SetInt("kept_on_pause", 41 + pauses);
        } else {
            ++resumes;
        }
    }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Input::Reset();
        AppLifecycle::Reset();
        AudioListener::pause = false;
        counter = GameObject::Create("counter")->AddComponent<PauseCounter>();
    }
    void TearDown() override {
        AppLifecycle::Reset();
        AudioListener::pause = false;
        World::Reset();
        Input::Reset();
    }
    PauseCounter* counter = nullptr;
};

TEST_F(AppTest, FirstFingerSteersAndASecondIsIgnoredUntilItLifts) {
    Input::BeginFrame();
    Touch::FingerDown(7, {100, 200});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Touch::FingerDown(8, {900, 900});  // a second finger lands: no effect
    Touch::FingerMove(8, {950, 950});
    Touch::FingerMove(7, {120, 220});
    EXPECT_EQ(Input::mousePosition().x, 120);
    EXPECT_EQ(Input::mousePosition().y, 220);
    Touch::FingerUp(8, {950, 950});  // lifting the ignored finger lifts nothing
    EXPECT_TRUE(Input::GetMouseButton(0));

    Input::BeginFrame();
    Touch::FingerUp(7, {130, 230});
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // With the first finger gone, the next one to land steers.
    Input::BeginFrame();
    Touch::FingerDown(9, {300, 300});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Touch::primary(), 9);
    // The system cancels it (a gesture taken over): the pointer lifts where it was.
    Touch::FingerCancel(9);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 300);
    EXPECT_FALSE(Touch::primary().has_value());
}

TEST_F(AppTest, InputScriptFingerLinesReplayAsTouches) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(
        s.Parse("{\"t\":0,\"finger\":\"down\",\"id\":1,\"screen\":[10,20]}\n"
                "{\"t\":0,\"finger\":\"down\",\"id\":2,\"screen\":[500,500]}\n"
                "{\"t\":0.1,\"finger\":\"move\",\"id\":1,\"screen\":[30,40]}\n"
                "{\"t\":0.2,\"finger\":\"up\",\"id\":1}\n",
                err))
        << err;
    Input::BeginFrame();
    s.Apply(0);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 10);  // finger 2 did not take over
    s.Apply(0.1);
    EXPECT_EQ(Input::mousePosition().x, 30);
    s.Apply(0.2);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 30);  // an up without a point lifts where the finger was

    struct Case {
        const char* text;
        const char* error;
    } bad[] = {
        {"{\"t\":1,\"finger\":\"swipe\",\"screen\":[1,2]}", "\"finger\" must be"},
        {"{\"t\":1,\"finger\":\"down\"}", "a finger down needs"},
        {"{\"t\":1,\"finger\":\"up\",\"id\":1.5}", "\"id\" must be a whole number"},
        {"{\"t\":1,\"pointer\":\"up\",\"id\":1}", "\"id\" goes with \"finger\""},
        {"{\"t\":1,\"pointer\":\"cancel\"}", "\"pointer\" must be"},
    };
    for (auto& c : bad) {
        InputScript b;
        EXPECT_FALSE(b.Parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.text << " gave: " << err;
    }
}

// A phone delivers focus and background notices in either order; the game sees one pause and
// one resume per trip to the background, whichever comes first.
TEST_F(AppTest, BackgroundAndFocusNoticesPauseAndResumeOncePerTrip) {
    struct Trip {
        const char* name;
        std::vector<AppEvent> out, back;
    } trips[] = {
        {"focus first",
         {AppEvent::FocusLost, AppEvent::WillEnterBackground, AppEvent::DidEnterBackground},
         {AppEvent::WillEnterForeground, AppEvent::DidEnterForeground, AppEvent::FocusGained}},
        {"background first",
         {AppEvent::WillEnterBackground, AppEvent::FocusLost, AppEvent::DidEnterBackground},
         {AppEvent::FocusGained, AppEvent::WillEnterForeground, AppEvent::DidEnterForeground}},
        {"no focus notice back",
         {AppEvent::DidEnterBackground, AppEvent::FocusLost},
         {AppEvent::WillEnterForeground, AppEvent::DidEnterForeground}},
        {"desktop focus only", {AppEvent::FocusLost, AppEvent::FocusLost}, {AppEvent::FocusGained}},
    };
    int expected = 0;
    for (auto& t : trips) {
        Input::BeginFrame();
        Touch::FingerDown(1, {50, 50});
        for (AppEvent e : t.out) AppLifecycle::Handle(e);
        ++expected;
        EXPECT_EQ(counter->pauses, expected) << t.name;
        EXPECT_EQ(counter->resumes, expected - 1) << t.name;
        EXPECT_TRUE(AppLifecycle::paused()) << t.name;
        EXPECT_TRUE(AudioListener::pause) << t.name;
        EXPECT_FALSE(Input::GetMouseButton(0)) << t.name << ": the system cancels the finger";
        // Still in the background: a will-enter-foreground alone is not the way back yet.
        for (AppEvent e : t.back) {
            if (e == t.back.back()) break;
            AppLifecycle::Handle(e);
            if (e == AppEvent::WillEnterForeground) {
                EXPECT_TRUE(AppLifecycle::paused()) << t.name;
            }
        }
        AppLifecycle::Handle(t.back.back());
        EXPECT_FALSE(AppLifecycle::paused()) << t.name;
        EXPECT_EQ(counter->resumes, expected) << t.name;
        EXPECT_FALSE(AudioListener::pause) << t.name;
        Touch::Reset();
    }
}

TEST_F(AppTest, AudioMutedBeforeThePauseStaysMutedAfterIt) {
    AudioListener::pause = true;  // the game's own sound switch
    AppLifecycle::Handle(AppEvent::DidEnterBackground);
    AppLifecycle::Handle(AppEvent::DidEnterForeground);
    EXPECT_TRUE(AudioListener::pause);
}

// What the game writes on its way to the background is on disk when the system kills it.
TEST_F(AppTest, AKillAfterTheBackgroundNoticeLosesNothing) {
    auto dir = std::filesystem::temp_directory_path() / ("nb_bg_kill_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::Open(dir.string());
        PlayerPrefs::SetInt("Gem", 1234);
        AppLifecycle::Handle(AppEvent::WillEnterBackground);
        AppLifecycle::Handle(AppEvent::DidEnterBackground);
        ::kill(::getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    PlayerPrefs::Open(dir.string());
    EXPECT_EQ(PlayerPrefs::GetInt("Gem"), 1234);
    EXPECT_EQ(PlayerPrefs::GetInt("kept_on_pause"), 42);
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

TEST_F(AppTest, LowMemoryDropsWhatCanBeRebuilt) {
    int dropped = 0;
    AppLifecycle::AddLowMemoryHandler([&] { ++dropped; });
    AppLifecycle::Handle(AppEvent::LowMemory);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(AppLifecycle::lowMemoryCount(), 1);
    EXPECT_FALSE(AppLifecycle::paused());  // memory pressure is no pause
    EXPECT_EQ(counter->pauses, 0);
}

TEST(FramePacer, SleepsOutTheFrameAndSlowsDownOnlyWhileNothingChanges) {
    FramePacer p({60, 10, 1.0});
    EXPECT_NEAR(p.AfterFrame(0.005, false, false), 1.0 / 60 - 0.005, 1e-9);
    EXPECT_EQ(p.AfterFrame(0.030, false, false), 0.0);  // a slow frame waits for nothing
    // Unchanged frames for a second: down to 10 per second.
    for (int i = 0; i < 59; ++i) p.AfterFrame(0.001, true, false);
    EXPECT_FALSE(p.idle());
    p.AfterFrame(0.001, true, false);
    p.AfterFrame(0.001, true, false);
    EXPECT_TRUE(p.idle());
    EXPECT_NEAR(p.AfterFrame(0.001, true, false), 0.1 - 0.001, 1e-9);
    // A finger on the glass or a changed picture brings the full rate back at once.
    EXPECT_NEAR(p.AfterFrame(0.001, true, true), 1.0 / 60 - 0.001, 1e-9);
    EXPECT_FALSE(p.idle());
    for (int i = 0; i < 70; ++i) p.AfterFrame(0.001, true, false);
    EXPECT_TRUE(p.idle());
    EXPECT_NEAR(p.AfterFrame(0.001, false, false), 1.0 / 60 - 0.001, 1e-9);

    FramePacer uncapped({0, 0, 1.0});
    EXPECT_EQ(uncapped.AfterFrame(0.001, true, false), 0.0);
}

TEST(AppOptions, FrameRateAndSafeAreaOptions) {
    AppOptions o;
    std::string err;
    ASSERT_TRUE(ParseAppOptions({"--fps", "30", "--safe-area", "0,132,0,48"}, o, err)) << err;
    EXPECT_EQ(o.fps, 30);
    EXPECT_TRUE(o.safeAreaSet);
    EXPECT_EQ(o.safeArea[1], 132);
    EXPECT_EQ(o.safeArea[3], 48);
    const std::vector<std::vector<std::string>> bad = {{"--fps", "0"},
                                                       {"--fps", "fast"},
                                                       {"--safe-area", "1,2,3"},
                                                       {"--safe-area", "1,2,3,4,5"},
                                                       {"--safe-area", "0,-5,0,0"},
                                                       {"--safe-area", "0,,0,0"}};
    for (auto& args : bad) {
        AppOptions b;
        EXPECT_FALSE(ParseAppOptions(args, b, err)) << args[0] << " " << args[1];
        EXPECT_NE(err.find(args[0]), std::string::npos) << err;
    }
}

}  // namespace
