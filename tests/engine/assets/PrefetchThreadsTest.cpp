/*
 * Checks that prefetching JSON on a worker thread saves repeated reads without changing what a
 * later load returns or reports. The fixture replaces the content reader with one that counts
 * reads by file name, and the tests compare those counts after calling PrefetchJson and then
 * LoadJson. The worker and the test thread both reach the counts, so a mutex guards them. The
 * reader, content root and search path are global, and each is put back after use.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/Resources.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {

// Content in a scratch folder, read through a reader that counts the reads of each file
// (the worker reads on its own thread).
class PrefetchTest : public nbtest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("nb_prefetch_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Parts");
        Resources::SetContentRoot(dir_.string());
        ContentFiles::SetReader(
            [this](const std::string& file) -> std::optional<std::string> {
                {
                    // The lock covers only the count and is released before the file is read, so
                    // reads on different threads do not wait for each other.
                    std::lock_guard lock(mutex_);
                    // Counted under the bare file name: Parts/Tile.json is found as "Tile.json",
                    // so names must be unique across folders.
                    ++reads_[std::filesystem::path(file).filename().string()];
                }
                std::ifstream in(file);
                if (!in) return std::nullopt;
                return std::string(std::istreambuf_iterator<char>(in), {});
            },
            [](const std::string& file) { return std::filesystem::is_regular_file(file); });
    }
    void TearDown() override {
        Resources::SetContentRoot("");  // waits for any worker, so the reader below is unused
        ContentFiles::SetReader({}, {});
        std::filesystem::remove_all(dir_);
        SceneTest::TearDown();
    }
    // The root is a parameter so that a test can fill a second folder with a file of the same
    // name.
    void Write(const std::filesystem::path& root, const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << text;
    }
    int Reads(const std::string& name) {
        // Looking up a name that was never read inserts a zero, so even this query changes the map
        // and needs the lock.
        std::lock_guard lock(mutex_);
        return reads_[name];
    }
    std::filesystem::path dir_;
    std::mutex mutex_;
    std::map<std::string, int> reads_;
};

TEST_F(PrefetchTest, PrefetchedFilesAndThePrefabsTheyNameAreReadOnce) {
    Write(dir_, "Level",
          R"({"name":"L","children":[{"prefab":"Parts/Tile"},{"children":[{"prefab":"Parts/Wall"}]}]})");
    Write(dir_, "Parts/Tile", R"({"name":"Tile"})");
    Write(dir_, "Parts/Wall", R"({"name":"Wall","children":[{"prefab":"Parts/Tile"}]})");
    // Only Level is asked for. Wall is found in a nested child, and Tile is named by both Level
    // and Wall, yet each must be read once.
    Resources::PrefetchJson({"Level"});
    auto level = Resources::LoadJson("Level");
    auto wall = Resources::LoadJson("Parts/Wall");
    auto tile = Resources::LoadJson("Parts/Tile");
    ASSERT_TRUE(level && wall && tile);
    EXPECT_EQ((*level)["children"][1]["children"][0]["prefab"], "Parts/Wall");
    EXPECT_EQ((*tile)["name"], "Tile");
    for (const char* f : {"Level.json", "Tile.json", "Wall.json"}) EXPECT_EQ(Reads(f), 1) << f;
    // Asking again for what is loaded starts nothing.
    Resources::PrefetchJson({"Level", "Parts/Tile"});
    // The same pointer comes back, so the document is shared and not parsed again.
    EXPECT_EQ(Resources::LoadJson("Level"), level);
    EXPECT_EQ(Reads("Level.json"), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefetchTest, BadAndMissingFilesAreStillReportedWhenLoaded) {
    Write(dir_, "Broken", R"({"name": )");
    Resources::PrefetchJson({"Broken", "Absent", "../Outside"});
    EXPECT_EQ(Resources::LoadJson("Broken"), nullptr);
    // Exactly one error at this point shows that prefetching three bad names did not log errors of
    // its own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("malformed JSON"), std::string::npos) << errors[0];
    EXPECT_EQ(Resources::LoadJson("Absent"), nullptr);  // a warning, as ever
    EXPECT_EQ(Resources::LoadJson("../Outside"), nullptr);
    // Absent added only a warning, so the second error belongs to the path that leaves the content
    // root.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("Invalid resource path"), std::string::npos) << errors[1];
}

TEST_F(PrefetchTest, AFolderSearchedFirstWinsOverWhatWasPrefetchedBeforeIt) {
    Write(dir_, "Level", R"({"name":"root"})");
    const auto over = dir_ / "over";
    Write(over, "Level", R"({"name":"over"})");
    Resources::PrefetchJson({"Level"});
    // Pushed after the prefetch on purpose: the copy fetched from the root must not hide the one
    // in the folder that now comes first.
    Resources::PushSearchPath(over.string());
    auto level = Resources::LoadJson("Level");
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["name"], "over");
    Resources::PopSearchPath();
}

}  // namespace
