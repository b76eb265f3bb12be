// The store under the conditions a phone (or a player's desktop) really gives it: another
// program holding the lock or creating the store at the same moment, a damaged file, a folder
// it may not write, values of types it never writes itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/prefs/PrefsStore.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace nb;

namespace {

// A second connection to the store, as another program would hold it.
class Other {
public:
    explicit Other(const std::string& dir) {
        sqlite3_open((dir + "/prefs.sqlite3").c_str(), &db_);
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Other() { sqlite3_close(db_); }
    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// Runs `body` in a child process and returns its exit status (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrefsHardship, TwoProgramsCreatingTheStoreAtOnceBothGetIt) {
    int lost = 0;
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        std::vector<pid_t> children;
        for (int c = 0; c < 2; ++c) {
            pid_t pid = fork();
            if (pid == 0) {
                PrefsStore store;
                store.SetLog([](const std::string&) {});
                store.Open(dir.Path());
                bool ok = !store.InMemory() && store.SetInt("child" + std::to_string(c), c + 1);
                _exit(ok ? 0 : 1);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++lost;
        }
        PrefsStore check;
        check.Open(dir.Path());
        EXPECT_EQ(check.GetInt("child0"), 1);
        EXPECT_EQ(check.GetInt("child1"), 2);
    }
    EXPECT_EQ(lost, 0);
}

TEST(PrefsHardship, AWriteLockedStoreKeepsWritesPendingUntilTheLockGoes) {
    TempDir dir;
    std::vector<std::string> log;
    PrefsStore store;
    store.SetLog([&log](const std::string& line) { log.push_back(line); });
    store.Open(dir.Path());
    ASSERT_TRUE(store.SetInt("levelUnlocked", 3));
    {
        Other other(dir.Path());
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store.SetInt("levelUnlocked", 4));
        EXPECT_FALSE(store.SetString("SD", "{}"));
        // Well under the old two-second stall per write (a frame must not wait on the lock).
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
        EXPECT_EQ(store.GetInt("levelUnlocked"), 4);  // the unlock sticks for this run at once
        EXPECT_EQ(store.GetString("SD"), "{}");
        EXPECT_GE(store.PendingWrites(), 2u);
        ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    store.RetryPending();
    EXPECT_EQ(store.PendingWrites(), 0u);
    EXPECT_THAT(log, ::testing::Contains(HasSubstr("will be retried")));
    store.Close();
    store.Open(dir.Path());
    EXPECT_EQ(store.GetInt("levelUnlocked"), 4);
    EXPECT_EQ(store.GetString("SD"), "{}");
}

TEST(PrefsHardship, AWriteThatNeverGetsThroughIsReportedAtClose) {
    TempDir dir;
    std::vector<std::string> log;
    PrefsStore store;
    store.SetLog([&log](const std::string& line) { log.push_back(line); });
    store.Open(dir.Path());
    Other other(dir.Path());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    store.SetInt("Gem", 5);
    EXPECT_FALSE(store.Close());
    EXPECT_THAT(log.back(), HasSubstr("lost"));
    other.Exec("ROLLBACK");
}

// Values other programs (or damage) leave under int keys: numbers in any form are read as
// numbers; anything else reads as the default with one warning, and survives the next write.
TEST(PrefsHardship, ForeignValuesUnderIntKeysAreReadOrKeptAside) {
    TempDir dir;
    {
        PrefsStore create;
        create.Open(dir.Path());
    }
    {
        Other other(dir.Path());
        ASSERT_EQ(other.Exec("INSERT INTO prefs VALUES('real', 12.6), ('text', ' 42 '), ('neg', '-7'),"
                             "('frac', '2.5e1'), ('word', 'lots'), ('blob', x'00ff'), ('nan', 'nan')"),
                  SQLITE_OK);
    }
    std::vector<std::string> log;
    PrefsStore store;
    store.SetLog([&log](const std::string& line) { log.push_back(line); });
    store.Open(dir.Path());
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"real", 13}, {"text", 42}, {"neg", -7}, {"frac", 25},
                 {"word", -1}, {"blob", -1}, {"nan", -1}};
    for (const Case& c : cases) EXPECT_EQ(store.GetInt(c.key, -1), c.expected) << c.key;
    store.GetInt("word", -1);  // warned once per key
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](auto& l) { return l.find("'word'") != std::string::npos; }),
        1);

    ASSERT_TRUE(store.SetInt("word", 500));
    ASSERT_TRUE(store.SetInt("blob", 1));
    ASSERT_TRUE(store.SetInt("real", 2));  // a readable number is simply replaced
    EXPECT_EQ(store.GetInt("word"), 500);
    EXPECT_EQ(store.GetString("word.unreadable"), "lots");
    PrefsStore::Type type;
    ASSERT_TRUE(store.TypeOf("blob.unreadable", type));
    EXPECT_EQ(type, PrefsStore::Type::Blob);
    EXPECT_FALSE(store.HasKey("real.unreadable"));
}

// A store the size the game writes: its counters, a skin record and a mission record.
void MakeGameSizedStore(const std::string& dir) {
    PrefsStore make;
    make.Open(dir);
    for (int i = 0; i < 20; ++i) make.SetInt("key" + std::to_string(i), i * 3);
    make.SetString("SD", "{\"listSkins\":[0,3,7],\"currentSkin\":3}");
    make.SetString("MD", std::string(400, 'm'));
    make.Save();
}

void ExpectStored(const PrefsStore::Entry& e) {
    if (e.key == "SD") {
        EXPECT_EQ(e.stringValue, "{\"listSkins\":[0,3,7],\"currentSkin\":3}");
    } else if (e.key == "MD") {
        EXPECT_EQ(e.stringValue, std::string(400, 'm'));
    } else {
        ASSERT_THAT(e.key, ::testing::MatchesRegex("key[0-9]+"));
        EXPECT_EQ(e.intValue, std::stoi(e.key.substr(3)) * 3) << e.key;
    }
}

// A store cut short (a full disk, a copy that stopped) keeps every record that still lies in
// the part that is left; in a store of the game's size that is all of them once the table's
// page survives.
TEST(PrefsHardship, ATruncatedStoreIsSalvagedRecordByRecord) {
    for (int cut : {4096 * 2, 4096 * 2 + 100, 4096 * 3 - 1}) {
        SCOPED_TRACE(cut);
        TempDir dir;
        MakeGameSizedStore(dir.Path());
        fs::resize_file(dir / "prefs.sqlite3", static_cast<uintmax_t>(cut));
        PrefsStore store;
        store.SetLog([](const std::string&) {});
        store.Open(dir.Path());
        ASSERT_FALSE(store.InMemory());
        std::vector<PrefsStore::Entry> all = store.All();
        EXPECT_EQ(all.size(), 22u);
        for (const PrefsStore::Entry& e : all) ExpectStored(e);
        // What was salvaged is in the new store for good.
        store.Close();
        store.Open(dir.Path());
        EXPECT_EQ(store.All().size(), all.size());
        EXPECT_EQ(store.problem(), PrefsStore::Problem::None);
    }
}

// Root ignores file modes, so the read-only cases run as an ordinary user when the tests run
// as root.
int AsOrdinaryUser(const std::function<int()>& body) {
    return InChild([&body] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        return body();
    });
}

TEST(PrefsHardship, AReadOnlyFolderShowsTheStoredProgressAndSaysItCannotKeepMore) {
    TempDir dir;
    {
        PrefsStore make;
        make.Open(dir.Path());
        make.SetInt("levelUnlocked", 12);
        make.SetString("SD", "{\"a\":1}");
    }
    chmod((dir / "prefs.sqlite3").c_str(), 0444);
    chmod(dir.Path().c_str(), 0555);
    int status = AsOrdinaryUser([&dir] {
        std::vector<std::string> log;
        PrefsStore store;
        store.SetLog([&log](const std::string& line) { log.push_back(line); });
        store.Open(dir.Path());
        if (store.problem() != PrefsStore::Problem::ReadOnly) return 1;
        if (store.GetInt("levelUnlocked") != 12 || store.GetString("SD") != "{\"a\":1}") return 2;
        if (!store.SetInt("levelUnlocked", 13) || store.GetInt("levelUnlocked") != 13) return 3;  // plays on
        if (log.empty() || log.back().find("nothing new will be kept") == std::string::npos) return 4;
        return 0;
    });
    chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(status, 0);
    PrefsStore after;
    after.Open(dir.Path());
    EXPECT_EQ(after.GetInt("levelUnlocked"), 12);  // nothing changed on disk
}

TEST(PrefsHardship, ASnapshotChangesNothingOnDiskEvenForADamagedStore) {
    TempDir dir;
    MakeGameSizedStore(dir.Path());
    fs::resize_file(dir / "prefs.sqlite3", 4096 * 2 + 10);
    auto before = fs::last_write_time(dir / "prefs.sqlite3");
    PrefsStore snap;
    std::vector<std::string> log;
    snap.SetLog([&log](const std::string& line) { log.push_back(line); });
    snap.OpenSnapshot(dir.Path());
    EXPECT_EQ(snap.problem(), PrefsStore::Problem::Damaged);
    EXPECT_EQ(snap.All().size(), 22u);
    snap.Close();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite3"});
    EXPECT_EQ(fs::file_size(dir / "prefs.sqlite3"), 4096u * 2 + 10);
    EXPECT_EQ(fs::last_write_time(dir / "prefs.sqlite3"), before);
}

}  // namespace
