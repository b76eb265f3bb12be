#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/assets/Resources.h"
#include "tests/engine/LogCapture.h"

using namespace nb;

using AudioClipTest = AudioFixture;

TEST_F(AudioClipTest, LoadsFromTheAudioFolderWithItsLengthInSeconds) {
    struct Case {
        const char* path;
        float seconds;
    } cases[] = {
        {"audio/kill_0", 0.34f}, {"audio/shot", 0.15f}, {"audio/music", 16.0f}, {"audio/click", 0.05f}};
    for (const Case& c : cases) {
        auto clip = Resources::Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_NEAR(clip->length(), c.seconds, 0.002f) << c.path;
        EXPECT_EQ(clip->path(), c.path);
        EXPECT_NE(clip->chunk(), nullptr) << "decoded for the mixer";
    }
    EXPECT_EQ(Resources::Load<AudioClip>("audio/kill_0"), Resources::Load<AudioClip>("audio/kill_0"))
        << "clips are cached and shared";
}

TEST_F(AudioClipTest, MissingOrEscapingPathIsNullWithALogLine) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("audio/no_such_clip"), nullptr);
    EXPECT_EQ(log.Count("audio/no_such_clip"), 1);
    EXPECT_EQ(Resources::Load<AudioClip>("../content/audio/shot"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("/etc/passwd"), nullptr);
    EXPECT_EQ(log.Count("Invalid audio clip path"), 2);
}
