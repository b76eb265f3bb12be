/*
 * Covers the normal behaviour of PrefsStore on a real database file: defaults, round trips, type
 * changes, number ranges, deletion, saving and use after closing. The fixture opens a store in a
 * new temporary folder before each test and collects its log lines. Reopen closes and opens that
 * store again, so values read after it must have reached the disk. Two tests add a second store,
 * one on a copy of the file and one on the same folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/prefs/PrefsStore.h"

using ::testing::ElementsAre;

using namespace nb;

namespace {

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { OpenStore(); }

    // The ASSERT macros return from this function only. When SetUp calls it, a failure also keeps
    // the test body from running; when Reopen calls it, the test carries on with the failure
    // recorded.
    void OpenStore() {
        store.SetLog([this](const std::string& line) { log.push_back(line); });
        store.Open(dir.Path());
        ASSERT_TRUE(store.IsOpen());
        ASSERT_FALSE(store.InMemory());
    }

    void Reopen() {
        store.Close();
        OpenStore();
    }

    // Declared before the store, so it is destroyed after it and the folder outlasts the files
    // open in it.
    TempDir dir;
    PrefsStore store;
    std::vector<std::string> log;
};

TEST_F(PrefsStoreTest, AbsentKeysReadAsDefaults) {
    EXPECT_EQ(store.GetInt("Gem"), 0);
    EXPECT_EQ(store.GetInt("timeOpenPrize", -1), -1);
    EXPECT_EQ(store.GetString("SD"), "");
    EXPECT_EQ(store.GetString("SD", "none"), "none");
    EXPECT_FALSE(store.HasKey("Gem"));
    EXPECT_TRUE(store.All().empty());
    // Reading an absent key is normal and must not produce a warning.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(store.Path(), dir / "prefs.sqlite3");
}

TEST_F(PrefsStoreTest, ValuesRoundTripAndSurviveReopen) {
    // Keys are case-sensitive; values may hold anything, quotes and SQL included.
    const std::string json = R"({"id":[1,2],"name":"it's; DROP TABLE prefs;--"})";
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after the first letter.
    const std::string binary("a\0b\xff", 4);
    EXPECT_TRUE(store.SetInt("Gem", 70000));
    EXPECT_TRUE(store.SetInt("gem", -5));
    EXPECT_TRUE(store.SetString("SD", json));
    EXPECT_TRUE(store.SetString("", "empty key"));
    EXPECT_TRUE(store.SetString("bytes", binary));
    EXPECT_TRUE(store.SetString("blank", ""));
    EXPECT_TRUE(store.SetInt("Gem", 70001));  // overwrite

    Reopen();
    EXPECT_EQ(store.GetInt("Gem"), 70001);
    EXPECT_EQ(store.GetInt("gem"), -5);
    EXPECT_EQ(store.GetString("SD"), json);
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(store.GetString("bytes"), binary);
    EXPECT_TRUE(store.HasKey("blank"));
    // A stored empty string counts as present, so the default is not used.
    EXPECT_EQ(store.GetString("blank", "x"), "");
    // Six keys from seven writes: Gem and gem are separate, and the second write to Gem replaced
    // the first.
    EXPECT_EQ(store.All().size(), 6u);
}

TEST_F(PrefsStoreTest, AKeyHoldsOneTypeAndSettingAnotherReplacesIt) {
    store.SetString("Skin", "7");
    EXPECT_EQ(store.GetInt("Skin", -1), 7);  // a number stored as text reads as that number
    EXPECT_EQ(store.GetString("Skin"), "7");

    store.SetInt("Skin", 8);
    EXPECT_EQ(store.GetInt("Skin"), 8);
    // The conversion works in this direction too: the integer 8 reads as the text 8, not as the
    // default.
    EXPECT_EQ(store.GetString("Skin", "d"), "8");

    store.SetString("Skin", "seven");
    PrefsStore::Type type;
    ASSERT_TRUE(store.TypeOf("Skin", type));
    EXPECT_EQ(type, PrefsStore::Type::String);
    // Changing the type replaces the row, so the key never appears once per type.
    ASSERT_EQ(store.All().size(), 1u);
    EXPECT_EQ(store.All()[0].stringValue, "seven");
}

TEST_F(PrefsStoreTest, IntsAreKeptAs64BitAndClampedForIntReads) {
    // Above INT_MAX, which is 2,147,483,647. GetLong must return it whole, while GetInt must stop
    // at the limit; plain truncation to 32 bits would give 705,032,704.
    store.SetInt("big", 5'000'000'000LL);
    store.SetInt("small", LLONG_MIN);
    store.SetInt("max", INT_MAX);
    Reopen();
    EXPECT_EQ(store.GetLong("big"), 5'000'000'000LL);
    EXPECT_EQ(store.GetInt("big"), INT_MAX);
    EXPECT_EQ(store.GetLong("small"), LLONG_MIN);
    EXPECT_EQ(store.GetInt("small"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
}

TEST_F(PrefsStoreTest, DeleteAndListing) {
    // Inserted in neither byte order nor its reverse, so the listing below has to be sorted by the
    // store.
    store.SetInt("b", 2);
    store.SetString("a", "one");
    store.SetInt("C", 3);
    std::vector<std::string> keys;
    for (const auto& e : store.All()) keys.push_back(e.key);
    EXPECT_THAT(keys, ElementsAre("C", "a", "b"));  // byte order: upper case first

    EXPECT_TRUE(store.DeleteKey("a"));
    // Deleting an absent key succeeds, as the wanted state already holds.
    EXPECT_TRUE(store.DeleteKey("never-set"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);

    EXPECT_TRUE(store.DeleteAll());
    Reopen();
    EXPECT_TRUE(store.All().empty());
    EXPECT_EQ(store.GetInt("b"), 0);
}

TEST_F(PrefsStoreTest, SaveFoldsTheLogIntoTheMainFile) {
    store.SetString("AdsSettings_Key", "{}");
    ASSERT_TRUE(store.Save());
    // After a full checkpoint the main file alone holds the value: copy it without its WAL.
    TempDir copy;
    // Copied while the first store is still open, so it is Save, not closing, that put the value
    // into the main file.
    std::filesystem::copy_file(dir / "prefs.sqlite3", copy / "prefs.sqlite3");
    PrefsStore other;
    other.Open(copy.Path());
    EXPECT_EQ(other.GetString("AdsSettings_Key"), "{}");
}

TEST_F(PrefsStoreTest, ClosedStoreReadsDefaultsAndRefusesWrites) {
    store.SetInt("Gem", 5);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetInt("Gem", 9), 9);
    EXPECT_FALSE(store.SetInt("Gem", 6));
    EXPECT_FALSE(store.Save());
    // The whole test leaves one line, although both a write and a Save were refused.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PrefsStoreTest, AWriteFromAnotherConnectionIsSeenAtOnce) {
    // The prefs command edits the store while the game runs; getters read through every time.
    PrefsStore other;
    other.Open(dir.Path());
    other.SetInt("Gem", 42);
    EXPECT_EQ(store.GetInt("Gem"), 42);
    // The reverse direction, and with a change of type: the other connection must see text where
    // it had stored an integer.
    store.SetString("Gem", "x");
    EXPECT_EQ(other.GetString("Gem"), "x");
}

}  // namespace
