/*
 * Opens PrefsStore over damaged files and unusable folders and checks what is kept, what is
 * reported and what works afterwards. The corruption tests put a bad prefs.sqlite3 into a
 * temporary folder, open a store there, then list the folder for files renamed with the corrupt-
 * prefix. One parameterised body runs over four kinds of damage, while separate tests cover
 * leftover log files, clashing names and folders that cannot hold a database. The damage must be
 * in place before Open, and the log callback set before it, because detection, moving aside and
 * reporting happen inside that call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/prefs/PrefsStore.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using namespace nb;

namespace {

// Reads raw bytes, so two results can be compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening for both input and output keeps the existing contents, where output alone would truncate
// them. The file must already exist, and only the bytes from the offset on are replaced.
void WriteAt(const std::string& path, std::streamoff offset, const std::string& bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A real store with enough rows to fill several pages, closed cleanly (no WAL left).
void MakeStore(const std::string& dir) {
    PrefsStore store;
    store.Open(dir);
    // The values alone come to 300 * 100 = 30,000 bytes, more than seven pages of 4096, so the
    // pages that the DamagedPages case overwrites do exist.
    for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'x'));
}

// Files moved aside; with withLogs false only the databases themselves, not their -wal/-shm.
std::vector<fs::path> MovedAside(const std::string& dir, bool withLogs = false) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Moved log files keep their suffix at the very end of the new name, which is what tells
        // them apart from the database.
        bool log = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("prefs.sqlite3.corrupt-") && (withLogs || !log)) found.push_back(e.path());
    }
    // Directory iteration has no defined order. Sorting puts a database ahead of its own -shm and
    // -wal, since a name sorts before its longer forms, and callers index the result on that
    // basis.
    std::sort(found.begin(), found.end());
    return found;
}

// One way to ruin a store. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores; apply receives the folder and leaves a bad prefs.sqlite3 in
// it.
struct Damage {
    const char* name;
    std::function<void(const std::string& dir)> apply;
};

class PrefsCorruptStoreTest : public ::testing::TestWithParam<Damage> {};

TEST_P(PrefsCorruptStoreTest, IsMovedAsideAndAnEmptyStoreTakesOver) {
    TempDir dir;
    const std::string file = dir / "prefs.sqlite3";
    GetParam().apply(dir.Path());
    // Taken before Open, because afterwards this path belongs to the fresh store and the old bytes
    // live under another name.
    const std::string damaged = ReadFile(file);

    // Declared before the store, so it is destroyed after it and the callback's reference stays
    // valid for the store's whole life.
    std::vector<std::string> log;
    PrefsStore store;
    store.SetLog([&log](const std::string& line) { log.push_back(line); });
    store.Open(dir.Path());

    ASSERT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.InMemory());
    EXPECT_EQ(store.problem(), PrefsStore::Problem::Damaged);
    // Exactly two lines, in this order: the corruption is reported first, then the result of the
    // salvage.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_THAT(log[0], HasSubstr("corrupt"));
    EXPECT_THAT(log[1], HasSubstr("salvaged"));
    std::vector<fs::path> aside = MovedAside(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0].string()), damaged);  // the old bytes are kept for inspection
    // Whatever was salvaged is exactly what had been stored.
    for (const PrefsStore::Entry& e : store.All()) {
        // The loop may have nothing to visit, since how many rows can be salvaged depends on the
        // damage. The test demands correct rows, not a number of them.
        EXPECT_THAT(e.key, ::testing::StartsWith("key"));
        EXPECT_EQ(e.stringValue, std::string(100, 'x')) << e.key;
    }

    // The fresh store is a durable one.
    EXPECT_TRUE(store.SetInt("Gem", 12));
    store.Close();
    // Cleared so that the empty log checked below speaks for the second Open alone: a store that
    // was replaced once must then open without complaint.
    log.clear();
    store.Open(dir.Path());
    EXPECT_EQ(store.GetInt("Gem"), 12);
    EXPECT_TRUE(log.empty());
    // Still one file, so reopening did not move the fresh store aside as well.
    EXPECT_EQ(MovedAside(dir.Path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsCorruptStoreTest,
                         ::testing::Values(Damage{"GarbageBytes",
                                                  [](const std::string& dir) {
                                                      std::ofstream(dir + "/prefs.sqlite3", std::ios::binary)
                                                          << std::string(3000, '\x5a') << "not a database";
                                                  }},
                                           Damage{"ForgedHeader",
                                                  [](const std::string& dir) {
                                                      std::string header = "SQLite format 3";
                                                      // The SQLite signature is 16 bytes including a
                                                      // closing zero byte, which building a string from
                                                      // the literal leaves out. With the 4080 filler bytes
                                                      // the file is exactly 4096 long: a valid signature
                                                      // followed by nonsense header fields.
                                                      header.push_back('\0');
                                                      std::ofstream(dir + "/prefs.sqlite3", std::ios::binary)
                                                          << header << std::string(4080, '\xff');
                                                  }},
                                           Damage{"TruncatedHeader",
                                                  [](const std::string& dir) {
                                                      MakeStore(dir);
                                                      // Shorter than the 100-byte header of an SQLite
                                                      // database, so even that cannot be read whole.
                                                      fs::resize_file(dir + "/prefs.sqlite3", 50);
                                                  }},
                                           Damage{"DamagedPages",
                                                  [](const std::string& dir) {
                                                      // The loop writes at offsets 4096 to 20480, which
                                                      // are pages 2 to 6 counted from one. Page 1 keeps
                                                      // its valid header, so the damage shows only once
                                                      // the table itself is read.
                                                      MakeStore(dir);
                                                      // Pages 2 and on hold the table's b-tree; scribble over
                                                      // their headers.
                                                      for (int page = 1; page < 6; ++page)
                                                          WriteAt(dir + "/prefs.sqlite3", page * 4096,
                                                                  std::string(64, '\xee'));
                                                  }}),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

TEST(PrefsRecoveryTest, TheOldLogFilesGoAsideWithTheCorruptStore) {
    TempDir dir;
    std::ofstream(dir / "prefs.sqlite3", std::ios::binary) << std::string(4096, '\x01');
    std::ofstream(dir / "prefs.sqlite3-wal", std::ios::binary) << "stale log";

    PrefsStore store;
    store.SetLog([](const std::string&) {});
    store.Open(dir.Path());
    ASSERT_FALSE(store.InMemory());
    std::vector<fs::path> aside = MovedAside(dir.Path(), true);
    // The test wrote just two files, so the -shm file has to come from the attempt to open the
    // store.
    ASSERT_EQ(aside.size(), 3u);
    // The three names must share one stem, so that the set can still be opened together. After
    // sorting, -shm comes before -wal.
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");
    EXPECT_EQ(aside[2].string(), aside[0].string() + "-wal");
    EXPECT_EQ(ReadFile(aside[2].string()), "stale log");
    // The fresh store did not take the old log for its own.
    EXPECT_TRUE(store.SetString("MD", "[]"));
    // Only the row just written is there, so nothing came over from the junk file or its log.
    EXPECT_EQ(store.All().size(), 1u);
}

TEST(PrefsRecoveryTest, ACorruptStoreWithoutALogLeavesNoStrayFiles) {
    TempDir dir;
    std::ofstream(dir / "prefs.sqlite3", std::ios::binary) << std::string(4096, '\x01');
    PrefsStore store;
    store.SetLog([](const std::string&) {});
    store.Open(dir.Path());
    // Log files are counted here too, so a stray -wal or -shm under the corrupt name would make
    // this fail.
    EXPECT_EQ(MovedAside(dir.Path(), true).size(), 1u);
}

TEST(PrefsRecoveryTest, ASecondCorruptionInTheSameSecondDoesNotOverwriteTheFirst) {
    TempDir dir;
    for (int n = 0; n < 2; ++n) {
        // Truncates whatever the previous round left, so the second round replaces a good store
        // with junk. The number makes the two files differ.
        std::ofstream(dir / "prefs.sqlite3", std::ios::binary) << "junk " << n << std::string(2000, '!');
        PrefsStore store;
        store.SetLog([](const std::string&) {});
        store.Open(dir.Path());
    }
    // Both rounds normally fall within one second, so a name built from the time alone would clash
    // and leave one file.
    EXPECT_EQ(MovedAside(dir.Path()).size(), 2u);
}

TEST(PrefsRecoveryTest, AnUnusableDataFolderGivesAWorkingInMemoryStore) {
    TempDir dir;
    std::ofstream(dir / "file") << "a file, not a folder";
    // A regular file, and a path beneath one, cannot hold a database.
    for (const std::string& dataDir : {dir / "file", dir / "file/sub", std::string()}) {
        SCOPED_TRACE(dataDir);
        std::vector<std::string> log;
        PrefsStore store;
        store.SetLog([&log](const std::string& line) { log.push_back(line); });
        store.Open(dataDir);
        ASSERT_TRUE(store.IsOpen());
        EXPECT_TRUE(store.InMemory());
        EXPECT_EQ(store.Path(), "");
        // A single line announces the fallback; the store then behaves as usual, and even Save
        // reports success.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_THAT(log[0], HasSubstr("memory"));
        EXPECT_TRUE(store.SetInt("Gem", 3));
        EXPECT_EQ(store.GetInt("Gem"), 3);
        EXPECT_TRUE(store.Save());
    }
    // The file standing where the folder should be must not be replaced or written to.
    EXPECT_EQ(ReadFile(dir / "file"), "a file, not a folder");
}

}  // namespace
