/*
 * Runs the static PlayerPrefs facade on a temporary folder and captures its log lines. The open
 * store and the log hook belong to the facade, not to a fixture, so each test closes the one and
 * removes the other when it ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/prefs/PlayerPrefs.h"

using ::testing::HasSubstr;

using namespace nb;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetLogHook([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // Closed while the hook is still set; the hook captures this fixture and must be gone
        // before it is destroyed.
        PlayerPrefs::Close();
        PlayerPrefs::SetLogHook(nullptr);
    }

    TempDir dir;
    std::vector<std::string> log;
};

TEST_F(PlayerPrefsTest, FacadeStoresInTheDataFolder) {
    PlayerPrefs::Open(dir / "nested/data");
    ASSERT_FALSE(PlayerPrefs::InMemory());
    EXPECT_EQ(PlayerPrefs::GetInt("levelUnlocked"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("timeOpenPrize", -1), -1);
    PlayerPrefs::SetInt("levelUnlocked", 4);
    PlayerPrefs::SetString("CM", "[]");
    PlayerPrefs::SetLong("big", 1LL << 40);
    PlayerPrefs::Save();
    PlayerPrefs::Close();

    // Reopening the folder shows that the values outlived Close.
    PlayerPrefs::Open(dir / "nested/data");
    EXPECT_EQ(PlayerPrefs::GetInt("levelUnlocked"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("CM"), "[]");
    EXPECT_EQ(PlayerPrefs::GetLong("big"), 1LL << 40);
    EXPECT_TRUE(PlayerPrefs::HasKey("CM"));
    PlayerPrefs::DeleteKey("CM");
    EXPECT_FALSE(PlayerPrefs::HasKey("CM"));
    // Three keys were set and CM deleted, which leaves levelUnlocked and big.
    EXPECT_EQ(PlayerPrefs::All().size(), 2u);
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::All().empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(PlayerPrefsTest, WritesBeforeOpenAreKeptInMemoryWithALogLine) {
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("Gem", 7), 7);
    PlayerPrefs::SetInt("Gem", 10);
    EXPECT_TRUE(PlayerPrefs::InMemory());
    EXPECT_EQ(PlayerPrefs::GetInt("Gem"), 10);
    // The reads and the write together give a single line.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("before Open"));
}

}  // namespace
