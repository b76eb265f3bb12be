/*
 * Checks how input scripts and command lines are parsed, and how a parsed script drives the
 * pointer, keys, text and clicks. A script is parsed once, then Apply is called with the current
 * time in each frame, after Input::BeginFrame, and the results are read back from the static Input
 * state. Camera mapping and click handling are hooks set on InputScript itself, so the test that
 * sets them also clears them. The option tests share a process-wide registry that the game adds
 * its own options to.
 */
#include <gtest/gtest.h>

#include "engine/app/AppOptions.h"
#include "engine/app/InputScript.h"
#include "engine/input/Input.h"

using namespace nb;

namespace {

TEST(InputScript, RefusesBadLinesWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"t\":1,\"pointer\":\"down\",\"screen\":[1,2]}\nnot json", "line 2: not valid JSON"},
        {"{\"pointer\":\"up\"}", "line 1: needs a time"},
        {"{\"t\":-1,\"pointer\":\"up\"}", "line 1: needs a time"},
        {"{\"t\":1,\"pointer\":\"sideways\"}", "line 1: \"pointer\" must be"},
        {"{\"t\":1,\"pointer\":\"down\"}", "line 1: a pointer down needs"},
        {"{\"t\":1,\"pointer\":\"down\",\"screen\":[1]}", "line 1: \"screen\" must be [x, y]"},
        {"\n\n{\"t\":1,\"key\":\"Q\"}", "line 3: unknown key \"Q\""},
        {"{\"t\":1,\"key\":\"Space\",\"click\":\"A/b\"}", "line 1: needs exactly one of"},
        {"{\"t\":1,\"click\":\"\"}", "line 1: \"click\" must be an element path"},
        {"{\"t\":1,\"text\":\"1\",\"extra\":2}", "line 1: unknown field \"extra\""},
    };
    for (auto& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.Parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
    }
}

TEST(InputScript, ReplaysPointerKeysAndTextAtTheirTimes) {
    Input::Reset();
    InputScript s;
    std::string err;
    // The lines are deliberately out of time order: the key at 0.2 comes after the pointer at 0.5,
    // yet must fire first. The comment line is skipped.
    ASSERT_TRUE(
        s.Parse("# comment\n"
                "{\"t\":0.5,\"pointer\":\"down\",\"screen\":[10,20]}\n"
                "{\"t\":0.2,\"key\":\"Space\"}\n"
                "{\"t\":1.0,\"pointer\":\"up\"}\n"
                "{\"t\":1.0,\"text\":\"12\"}\n",
                err))
        << err;
    Input::BeginFrame();
    // At 0.25 only the entry for 0.2 is due, so the key is down and the pointer at 0.5 has not
    // been touched.
    s.Apply(0.25);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButton(0));
    s.EndFrame();
    Input::BeginFrame();
    s.Apply(0.5);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
    s.EndFrame();
    Input::BeginFrame();
    // Nothing is due between 0.5 and 0.9, so the button stays held while its down edge, which
    // lasts one frame, is gone.
    s.Apply(0.9);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::BeginFrame();
    // An entry whose time equals the given time is due, and both entries at 1.0 land in this one
    // frame.
    s.Apply(1.0);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::inputString(), "12");
    EXPECT_TRUE(s.finished());
}

TEST(InputScript, WorldPointsGoThroughTheCameraAndClicksThroughTheHandler) {
    Input::Reset();
    InputScript::SetWorldToScreen([](Vector2 w) {
        return std::optional<Vector2>(Vector2{w.x * 10, w.y * 10});
    });
    std::vector<std::string> clicked;
    // Returning false reports that the click hit nothing. Both paths reach the handler, but only
    // the hidden button adds to failedClicks.
    InputScript::SetClickHandler([&](const std::string& p) {
        clicked.push_back(p);
        return p != "Hidden/button";
    });
    InputScript s;
    std::string err;
    ASSERT_TRUE(
        s.Parse("{\"t\":0,\"pointer\":\"down\",\"world\":[1,2]}\n"
                "{\"t\":0,\"click\":\"HomePanel/buttonPlay\"}\n"
                "{\"t\":0,\"click\":\"Hidden/button\"}\n",
                err));
    Input::BeginFrame();
    s.Apply(0);
    EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
    EXPECT_EQ(clicked, (std::vector<std::string>{"HomePanel/buttonPlay", "Hidden/button"}));
    EXPECT_EQ(s.failedClicks(), 1);
    // The hooks are static and the click handler holds a reference to the local vector, so they
    // must not outlive this test.
    InputScript::SetWorldToScreen(nullptr);
    InputScript::SetClickHandler(nullptr);
}

TEST(InputScript, RefusesAFolderOrAMissingFileAsAScript) {
    // The first path exists but is a directory, the second does not exist; both must give the same
    // message.
    for (const char* path : {"/", "/no/such/script.jsonl"}) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.LoadFile(path, err));
        EXPECT_NE(err.find("is not a file"), std::string::npos) << err;
    }
}

TEST(AppOptions, ParsesTheCommandLineAndRefusesBadArguments) {
    AppOptions o;
    std::string err;
    ASSERT_TRUE(ParseAppOptions({"--headless", "--seed", "7", "--seconds", "5", "--data-dir", "D",
                                 "--fixed-dt", "0.02", "--size", "1080x1920"},
                                o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_DOUBLE_EQ(o.seconds, 5);
    EXPECT_EQ(o.dataDir, "D");
    EXPECT_EQ(o.width, 1080);
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--seconds", "1", "--frames", "2"}, "not both"},
        {{"--seed", "-3"}, "--seed needs"},
        {{"--seed"}, "--seed needs a value"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs"},
        {{"--at", "1"}, "--at goes with --screenshot"},
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--size", "10x10"}, "--size needs"},
        // Runs that would never end: a step the run clock cannot add, a frame count past any run.
        {{"--fixed-dt", "1e-300"}, "--fixed-dt needs"},
        {{"--frames", "9223372036854775807"}, "--frames needs"},
        {{"--seconds", "1e300"}, "--seconds needs"},
        // A dump needs a folder to go into.
        {{"--dump-state", "/"}, "--dump-state needs a file"},
        {{"--dump-state", "/no/such/folder/state.json"}, "--dump-state needs a file"},
    };
    // Each case parses into fresh options, so nothing accepted earlier can influence the next
    // refusal.
    for (auto& c : bad) {
        AppOptions x;
        EXPECT_FALSE(ParseAppOptions(c.args, x, err));
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

TEST(AppOptions, OptionsTheGameRegistersAreParsedCheckedAndListed) {
    // Names of this test's own; the registry outlives the test, so they stay unique to it.
    std::string err;
    ASSERT_TRUE(RegisterAppOption({"--robot", "", ""}, &err)) << err;
    // The second field names the value as shown in usage and errors, the third the option this one
    // depends on: --robot-rooms takes A-B and needs --robot.
    ASSERT_TRUE(RegisterAppOption({"--robot-rooms", "A-B", "--robot"}, &err)) << err;
    ASSERT_TRUE(RegisterAppOption({"--robot", "", ""}, &err)) << "the same definition again is harmless";
    struct Refusal {
        AppOptionDefinition d;
        const char* why;
    } refused[] = {
        {{"--seed", "N", ""}, "the engine has"},
        {{"--robot", "N", ""}, "another meaning"},
        {{"robot", "", ""}, "starts with --"},
        {{"--robot-log", "FILE", "--robot-brain"}, "'--robot-brain' is not registered"},
    };
    for (const Refusal& r : refused) {
        EXPECT_FALSE(RegisterAppOption(r.d, &err)) << r.d.name;
        EXPECT_NE(err.find(r.why), std::string::npos) << err;
    }

    AppOptions o;
    // --robot-rooms stands before the --robot it needs, so the dependency cannot be judged until
    // the whole line has been read.
    ASSERT_TRUE(ParseAppOptions({"--headless", "--robot-rooms", "2-4", "--robot"}, o, err)) << err;
    EXPECT_TRUE(o.Has("--robot"));
    EXPECT_EQ(o.Value("--robot-rooms"), "2-4");
    // An option without a value reads as an empty string, so Has is what tells whether it was
    // given.
    EXPECT_EQ(o.Value("--robot"), "");
    EXPECT_FALSE(o.Has("--robot-log"));
    EXPECT_TRUE(o.scene.empty()) << "the engine names no scene of its own";
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--robot-rooms", "2-4"}, "--robot-rooms goes with --robot"},
        {{"--robot", "--robot-rooms"}, "--robot-rooms needs a value"},
        {{"--robot", "--robot-rooms", ""}, "--robot-rooms needs A-B"},
        {{"--robot-log", "x"}, "unknown argument '--robot-log'"},
    };
    for (auto& c : bad) {
        AppOptions x;
        EXPECT_FALSE(ParseAppOptions(c.args, x, err));
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    RegisterAppCommandUsage("nightblade polish [PATH]");
    RegisterAppCommandUsage("nightblade polish [PATH]");
    std::string usage = AppUsage();
    EXPECT_NE(usage.find("[--robot] [--robot-rooms A-B]"), std::string::npos) << usage;
    // The first and last positions agree only if the word does not occur twice.
    EXPECT_EQ(usage.find("polish"), usage.rfind("polish")) << "a repeated command line is listed once";
}

}  // namespace
