#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/AudioListener.h"
#include "tests/engine/LogCapture.h"

using namespace nb;

namespace {

// Runs one sound through SDL's disk driver for at least `ms` of the mix and returns the peak
// sample that reached the output file.
int PeakOfDiskMix(const std::string& file, const std::function<void()>& play, int ms) {
    AudioSystem::Shutdown();
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    EXPECT_TRUE(AudioSystem::Init({.driver = "disk"}));
    EXPECT_EQ(AudioSystem::driverName(), "disk");
    play();
    World::Get().Frame(0.0f);  // applies listener settings as a frame start would
    // The driver writes in real time from its own thread; on a loaded machine it may fall
    // behind, so wait (up to ten seconds) until `ms` of the mix is in the file.
    const auto wanted = static_cast<std::uintmax_t>(44100) * 2 * 2 * ms / 1000;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    auto written = [&] {
        std::error_code err;
        auto n = std::filesystem::file_size(file, err);
        return err ? 0 : n;
    };
    while (written() < wanted && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AudioSystem::Shutdown();
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 4000u) << "the disk driver wrote the mix";
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, &bytes[i], 2);
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

}  // namespace

class AudioSystemTest : public AudioFixture {
protected:
    void TearDown() override {
        AudioSystem::Shutdown();
        unsetenv("SDL_DISKAUDIOFILE");
        AudioSystem::Init();  // back on the test environment's dummy driver
        std::filesystem::remove(file);
        AudioFixture::TearDown();
    }
    std::string file =
        (std::filesystem::temp_directory_path() / ("nb-mix-" + std::to_string(getpid()) + ".raw")).string();
};

TEST_F(AudioSystemTest, SoundsReachTheMixOnlyWhenAudible) {
    AudioSource* src = MakeSource("audio/music");
    src->loop = true;
    struct Case {
        const char* what;
        float listenerVolume;
        bool mute;
        bool listenerPause;
        bool audible;
    } cases[] = {
        {"playing", 1.0f, false, false, true},
        {"listener volume 0", 0.0f, false, false, false},
        {"muted source", 1.0f, true, false, false},
        {"listener paused", 1.0f, false, true, false},
    };
    for (const Case& c : cases) {
        AudioListener::volume = c.listenerVolume;
        AudioListener::pause = c.listenerPause;
        src->mute = c.mute;
        int peak = PeakOfDiskMix(
            file, [&] { src->Play(); }, 250);
        if (c.audible)
            EXPECT_GT(peak, 1000) << c.what;
        else
            EXPECT_EQ(peak, 0) << c.what;
    }
    AudioListener::volume = 1;
    AudioListener::pause = false;
}

TEST_F(AudioSystemTest, AnUnopenableDriverFallsBackToDummyWithOneLogLine) {
    AudioSystem::Shutdown();
    LogCapture log;
    EXPECT_TRUE(AudioSystem::Init({.driver = "no-such-driver"}));
    EXPECT_EQ(AudioSystem::driverName(), "dummy");
    EXPECT_EQ(log.Count("using the dummy driver"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    AudioSource* src = MakeSource("audio/shot");
    src->Play();
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSystemTest, ADeviceLeftForExitMixesNothingAndTheNextOpenOrCloseClosesIt) {
    AudioSource* src = MakeSource("audio/music");
    src->loop = true;
    for (bool reopenDirectly : {true, false}) {
        src->Play();
        ASSERT_EQ(AudioSystem::mixingChannelCount(), 1);
        AudioSystem::ShutdownForExit();
        EXPECT_FALSE(AudioSystem::isOpen());
        EXPECT_EQ(Mix_Playing(-1), 0) << "every channel halted";
        Frames(1, 0.25f);
        EXPECT_TRUE(src->isPlaying()) << "the voice keeps time";
        if (reopenDirectly) {
            // Opening another driver works only if the left device was really closed first.
            setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
            EXPECT_TRUE(AudioSystem::Init({.driver = "disk"}));
            EXPECT_EQ(AudioSystem::driverName(), "disk");
            AudioSystem::Shutdown();
            AudioSystem::Init();
        } else {
            // The mix helper starts with a Shutdown, which must close the left device.
            EXPECT_GT(PeakOfDiskMix(
                          file, [&] { src->Play(); }, 250),
                      1000);
            AudioSystem::Init();
        }
    }
}

TEST_F(AudioSystemTest, VoicesKeepTimeAcrossADeviceReopen) {
    AudioSource* src = MakeSource("audio/music");
    src->Play();
    Frames(1, 0.5f);
    AudioSystem::Shutdown();
    Frames(1, 0.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 1.0f, 1e-4f);
    AudioSystem::Init();
    src->Play();
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 1) << "clips decoded before the reopen still play";
}
