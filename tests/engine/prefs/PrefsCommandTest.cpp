/*
 * Runs the prefs command in-process on a temporary folder and checks its exit code, output and
 * error text. Each run gets only its arguments and the folder, so what one command leaves for the
 * next passes through the store on disk. The codes expected are 0 for success, 1 for a request
 * that fails, such as an absent key, and 2 for bad usage.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/prefs/PrefsCommand.h"
#include "engine/prefs/PrefsStore.h"

using ::testing::HasSubstr;
using json = nlohmann::json;

using namespace nb;

namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

class PrefsCommandTest : public ::testing::Test {
protected:
    Result Run(const std::vector<std::string>& args) { return RunIn(dir.Path(), args); }

    // Takes the folder as a parameter for the tests that need a missing or unusable one.
    static Result RunIn(const std::string& dataDir, const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int code = RunPrefsCommand(args, dataDir, out, err);
        return {code, out.str(), err.str()};
    }

    // Reads the store back through the command itself. A wrong exit code is recorded without
    // stopping, and parse throws if the output is not JSON.
    json Dump() {
        Result r = Run({"dump"});
        EXPECT_EQ(r.code, 0) << r.err;
        return json::parse(r.out);
    }

    TempDir dir;
};

TEST_F(PrefsCommandTest, SetChoosesTheTypeFromTheTextAndFlags) {
    // Text that is a whole number as it stands becomes an int; a leading space, a fraction or
    // empty text makes a string. --string keeps the zeros of 0042, a flag may follow the operands,
    // and -- ends the flags so that --odd can be a key.
    struct Case {
        std::vector<std::string> args;
        const char* key;
        const char* type;
        json value;
    } cases[] = {
        {{"set", "Gem", "500"}, "Gem", "int", 500},
        {{"set", "neg", "-3"}, "neg", "int", -3},
        {{"set", "big", "9000000000"}, "big", "int", 9000000000LL},
        {{"set", "SD", R"({"a":[1,2]})"}, "SD", "string", R"({"a":[1,2]})"},
        {{"set", "padded", " 5"}, "padded", "string", " 5"},
        {{"set", "frac", "1.5"}, "frac", "string", "1.5"},
        {{"set", "empty", ""}, "empty", "string", ""},
        {{"set", "--string", "code", "0042"}, "code", "string", "0042"},
        {{"set", "forced", "7", "--int"}, "forced", "int", 7},
        {{"set", "--", "--odd", "--value"}, "--odd", "string", "--value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Result r = Run(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        json all = Dump();
        ASSERT_TRUE(all.contains(c.key));
        EXPECT_EQ(all[c.key]["type"], c.type);
        EXPECT_EQ(all[c.key]["value"], c.value);
    }
}

TEST_F(PrefsCommandTest, SetKeepsTheTypeOfAnExistingKey) {
    ASSERT_EQ(Run({"set", "Gem", "10"}).code, 0);
    ASSERT_EQ(Run({"set", "--string", "SD", "12"}).code, 0);

    // Gem is already an int, so this text is refused and the 10 stays; under a new key it would be
    // stored as a string.
    Result bad = Run({"set", "Gem", "lots"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_THAT(bad.err, HasSubstr("not a whole number"));
    EXPECT_EQ(Run({"get", "Gem"}).out, "10\n");

    ASSERT_EQ(Run({"set", "SD", "99"}).code, 0);  // stays a string
    EXPECT_EQ(Dump()["SD"], json({{"type", "string"}, {"value", "99"}}));

    ASSERT_EQ(Run({"set", "--string", "Gem", "lots"}).code, 0);  // forcing replaces the type
    EXPECT_EQ(Dump()["Gem"]["type"], "string");
    ASSERT_EQ(Run({"set", "--int", "Gem", "3"}).code, 0);
    EXPECT_EQ(Dump()["Gem"], json({{"type", "int"}, {"value", 3}}));

    Result notInt = Run({"set", "--int", "fresh", "x"});
    EXPECT_EQ(notInt.code, 1);
    // Twenty digits do not fit in 64 bits (at most about 9.2e18). The command fails rather than
    // falling back to a string.
    Result huge = Run({"set", "fresh", "99999999999999999999"});
    EXPECT_EQ(huge.code, 1);
    EXPECT_THAT(huge.err, HasSubstr("range"));
    // Neither failed set may leave the key behind.
    EXPECT_FALSE(Dump().contains("fresh"));
}

TEST_F(PrefsCommandTest, GetDeleteAndReset) {
    ASSERT_EQ(Run({"set", "Gem", "70000"}).code, 0);
    ASSERT_EQ(Run({"set", "CM", "[1,2]"}).code, 0);
    EXPECT_EQ(Run({"get", "Gem"}).out, "70000\n");
    EXPECT_EQ(Run({"get", "CM"}).out, "[1,2]\n");

    Result absent = Run({"get", "gem"});  // keys are case-sensitive
    EXPECT_EQ(absent.code, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_THAT(absent.err, HasSubstr("no key \"gem\""));

    EXPECT_EQ(Run({"delete", "Gem"}).code, 0);
    EXPECT_EQ(Run({"get", "Gem"}).code, 1);
    // The key is already gone, so a second delete fails as get does.
    EXPECT_EQ(Run({"delete", "Gem"}).code, 1);

    ASSERT_EQ(Run({"set", "Key", "2"}).code, 0);
    Result reset = Run({"reset"});
    EXPECT_EQ(reset.code, 0);
    // CM and Key are left, as Gem was deleted above.
    EXPECT_THAT(reset.out, HasSubstr("2 keys"));
    EXPECT_EQ(Dump(), json::object());
}

TEST_F(PrefsCommandTest, DumpIsOneJsonObjectSortedByKey) {
    {
        // The inner scope ends this store's life before the command opens the same folder.
        PrefsStore store;
        store.Open(dir.Path());
        store.SetInt("b", 2);
        store.SetString("a", "line\n\"quoted\"");
        store.SetInt("B", -1);
        store.SetString("bad\xff", "value \xfe");  // not UTF-8: still a valid dump
    }
    Result r = Run({"dump"});
    ASSERT_EQ(r.code, 0) << r.err;
    // ordered_json keeps the order of the text; plain json sorts its keys and would hide a wrong
    // order.
    nlohmann::ordered_json all = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [k, v] : all.items()) keys.push_back(k);
    ASSERT_EQ(keys.size(), 4u);
    // Capitals sort before small letters, so B precedes a.
    EXPECT_EQ(keys[0], "B");
    EXPECT_EQ(keys[1], "a");
    EXPECT_EQ(keys[2], "b");
    EXPECT_EQ(all["a"]["value"], "line\n\"quoted\"");
    EXPECT_EQ(all["B"]["value"], -1);
}

TEST_F(PrefsCommandTest, LookingAtAMissingStoreCreatesNothing) {
    const std::string missing = dir / "not-yet";
    Result dump = RunIn(missing, {"dump"});
    EXPECT_EQ(dump.code, 0);
    EXPECT_EQ(json::parse(dump.out), json::object());
    EXPECT_EQ(RunIn(missing, {"get", "Gem"}).code, 1);
    // Checked before the set below, which does create the folder.
    EXPECT_FALSE(std::filesystem::exists(missing));

    EXPECT_EQ(RunIn(missing, {"set", "Gem", "1"}).code, 0);
    EXPECT_EQ(RunIn(missing, {"get", "Gem"}).out, "1\n");
}

TEST_F(PrefsCommandTest, BadUsageExitsTwoWithTheUsageText) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"get"},
        {"get", "a", "b"},
        {"set", "k"},
        {"set", "k", "v", "extra"},
        {"dump", "x"},
        {"reset", "now"},
        {"set", "--int", "--string", "k", "1"},
        {"set", "--frob", "k", "v"},
        {"get", "--int", "k"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Result r = Run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr("usage:"));
        EXPECT_EQ(r.out, "");
    }
    // None of the rejected calls got as far as creating the database file.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3"));
    Result help = Run({"help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.out, HasSubstr("usage:"));
}

TEST_F(PrefsCommandTest, AnUnusableFolderFailsInsteadOfPretending) {
    // A plain file stands where the data folder should be.
    std::ofstream(dir / "file") << "x";
    Result r = RunIn(dir / "file", {"set", "Gem", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot be used"));
}

// Looking at a damaged store is reported and changes nothing on disk: the game, not a dump,
// salvages it and moves it aside.
TEST_F(PrefsCommandTest, ADamagedStoreIsReportedAndLeftAsItIs) {
    // These bytes lack the header of an SQLite file, so they cannot be opened as a database.
    std::ofstream(dir / "prefs.sqlite3", std::ios::binary) << std::string(2048, '#');
    auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(e.path().filename().string());
        return names;
    };
    for (const char* command : {"dump", "get"}) {
        std::vector<std::string> args{command};
        if (std::string(command) == "get") args.push_back("Gem");
        Result r = Run(args);
        // Only dump gets here: it succeeds with an empty object and reports the damage on the
        // error stream.
        if (args.size() == 1) {
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(json::parse(r.out), json::object());
        }
        EXPECT_THAT(r.err, HasSubstr("damaged"));
        // An exact match, so a side file, copy or renamed store would fail; the bytes are compared
        // next.
        EXPECT_EQ(listing(), std::vector<std::string>{"prefs.sqlite3"}) << command;
        std::ifstream in(dir / "prefs.sqlite3", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(2048, '#'));
    }
}

}  // namespace
