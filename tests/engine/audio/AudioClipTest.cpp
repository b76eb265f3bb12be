/*
 * Checks that loading a clip by path gives the whole decoded sound, and that a bad path gives null
 * and a log line. Each good clip is compared with two separate reads of the same .wav: the mixer's
 * own decode supplies the expected bytes, and SDL's plain load supplies the expected size.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>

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
        Mix_Chunk* chunk = clip->chunk();
        ASSERT_NE(chunk, nullptr) << "decoded for the mixer";
        // The clip keeps exactly the mixer's own decode: every sample, both channels of the
        // (mono) file, nothing cut.
        Mix_Chunk* fresh = Mix_LoadWAV(Resources::FilePath(c.path, ".wav").c_str());
        ASSERT_NE(fresh, nullptr);
        SDL_AudioSpec format;
        Uint8* mono = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV(Resources::FilePath(c.path, ".wav").c_str(), &format, &mono, &len), nullptr);
        SDL_FreeWAV(mono);
        // Going from mono to stereo doubles the byte count, so 1000 bytes in the file become 2000
        // in the chunk. This holds only while the file already has the mixer's sample rate and
        // sample size.
        EXPECT_EQ(chunk->alen, len * 2) << c.path;
        ASSERT_EQ(chunk->alen, fresh->alen) << c.path;
        EXPECT_EQ(std::memcmp(chunk->abuf, fresh->abuf, chunk->alen), 0) << c.path;
        // Only this second decode belongs to the test. The clip's own chunk is left alone because
        // the clip is cached and shared.
        Mix_FreeChunk(fresh);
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
    // One line for the relative path that climbs out, one for the absolute path.
    EXPECT_EQ(log.Count("Invalid audio clip path"), 2);
}
