// Content comes in through one reader, so a phone build can serve it from its app archive.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "tests/game/GameFixture.h"

namespace {

// Checks that prefabs, textures, sounds and fonts are all read through the reader installed in
// ContentFiles. One test moves the content root to a path that does not exist and installs a
// reader that maps it back to real files and notes what it served. The other installs a reader
// that has nothing and expects every load to fail. Reader, content root and caches outlive a
// single test, so TearDown puts them back.
const std::string kArchive = "/archive-that-is-not-on-disk";

class ContentArchiveTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Kept before a test moves the root: OnDisk needs it to find the real files and TearDown
        // to restore it.
        diskRoot = nb::Resources::ContentRoot();
    }
    void TearDown() override {
        // The reader functions capture this fixture, so they must be gone before it is destroyed.
        nb::ContentFiles::SetReader(nullptr, nullptr);
        nb::Resources::SetContentRoot(diskRoot);
        nb::Resources::ClearCache();
        nb::Font::ClearCache();
        GameFixture::TearDown();
    }
    // Archive paths map onto the content folder; fonts onto the packaged system font.
    std::string OnDisk(const std::string& file) const {
        // "/archive-that-is-not-on-disk/art/tiles.png" becomes "/art/tiles.png", which is then
        // appended to the real root. The path must start with kArchive; both callers check that
        // first.
        std::string rel = file.substr(kArchive.size());
        if (rel == "/fonts/Test.ttf") return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        return diskRoot + rel;
    }
    void ServeFromArchive() {
        nb::ContentFiles::SetReader(
            [this](const std::string& file) -> std::optional<std::string> {
                if (file.rfind(kArchive, 0) != 0) return std::nullopt;
                std::ifstream in(OnDisk(file), std::ios::binary);
                if (!in) return std::nullopt;
                // Noted only after the file has opened, so served lists files that were found and
                // not mere requests.
                served.insert(file.substr(kArchive.size()));
                std::stringstream ss;
                ss << in.rdbuf();
                return ss.str();
            },
            [this](const std::string& file) {
                return file.rfind(kArchive, 0) == 0 && std::filesystem::is_regular_file(OnDisk(file));
            });
        nb::Resources::SetContentRoot(kArchive);
        // Assets loaded earlier would otherwise be answered from memory and never reach the
        // reader.
        nb::Resources::ClearCache();
    }
    std::string diskRoot;
    std::set<std::string> served;
};

TEST_F(ContentArchiveTest, LevelsPicturesSoundsAndFontsLoadThroughTheReader) {
    ServeFromArchive();
    EXPECT_TRUE(nb::Resources::Load<nb::Prefab>("Levels/Level_001"));
    auto tex = nb::Resources::Load<nb::Texture>("art/tiles");
    ASSERT_TRUE(tex);
    EXPECT_GT(tex->width(), 0);
    auto clip = nb::Resources::Load<nb::AudioClip>("audio/click");
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.0f);
    auto font = nb::Font::Load(kArchive + "/fonts/Test.ttf", 32);
    ASSERT_TRUE(font);
    EXPECT_GT(font->lineHeight(), 10.0f);
    // Resources are requested without an extension, but the reader sees full file names, so the
    // extensions here are those the loaders added.
    for (const char* f : {"/Levels/Level_001.json", "/art/tiles.png", "/audio/click.wav", "/fonts/Test.ttf"})
        EXPECT_TRUE(served.count(f)) << f << " did not come through the reader";
}

// A reader that has nothing gives nothing, though the files are on disk: no loader goes
// around it.
TEST_F(ContentArchiveTest, NoLoaderReadsTheDiskBehindTheReader) {
    nb::ContentFiles::SetReader([](const std::string&) { return std::nullopt; },
                                [](const std::string&) { return false; });
    nb::Resources::ClearCache();
    EXPECT_FALSE(nb::Resources::Load<nb::Prefab>("Levels/Level_001"));
    EXPECT_FALSE(nb::Resources::Load<nb::Texture>("art/tiles"));
    EXPECT_FALSE(nb::Resources::Load<nb::AudioClip>("audio/click"));
    EXPECT_FALSE(nb::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 31));
}

}  // namespace
