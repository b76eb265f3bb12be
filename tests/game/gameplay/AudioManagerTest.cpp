// The audio manager as the game scene builds it: the sound and vibration flags, the random
// kill sound, and overlapping shots on temporary copies.
#include <functional>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/data/SaveData.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameController.h"
#include "tests/game/GameFixture.h"

using namespace nb;

namespace {

// Creates the manager from its prefab for each test, so the tests depend on the sources and clips
// assigned there, and a renamed clip breaks the counts.
class AudioManagerTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto prefab = Resources::Load<Prefab>("Prefabs/Managers/AudioManager");
        ASSERT_TRUE(prefab);
        ASSERT_TRUE(Instantiate(*prefab));
        audio = AudioManager::Instance();
        // Joins the collected errors to the failure text, because a missing shootSound would
        // otherwise only show up as a null pointer in the shot test.
        ASSERT_TRUE(audio && audio->shootSound) << Joined(errors);
        Frames(1);
    }
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, WithSoundOffNothingPlaysAndTheMusicFollowsTheToggle) {
    SaveData::SetSound(false);
    // Forgets whatever played while the scene was being set up, so the total below covers only the
    // calls made here.
    AudioSystem::ResetCounters();
    audio->PlayBackgroundMusic();
    audio->DeathSound();
    audio->ShootSound();
    audio->ButtonClickSound();
    audio->SkinSwitchSound();
    audio->ClearedSound();
    audio->TokenSound();
    audio->ScoreSound();
    audio->NotEnoughTokenSound();
    Frames(1);
    EXPECT_EQ(AudioSystem::totalPlayCount(), 0);
    EXPECT_FALSE(audio->musicPlaying());

    SaveData::SetSound(true);
    audio->PlayBackgroundMusic();
    EXPECT_TRUE(audio->musicPlaying());
    // One play since the reset: the call refused while sound was off was not queued and made up
    // for later.
    EXPECT_EQ(AudioSystem::playCount("audio/music"), 1);
    Seconds(0.5f);
    audio->StopBackgroundMusic();  // the toggle switched off
    EXPECT_FALSE(audio->musicPlaying());
    audio->PlayBackgroundMusic();  // and on again
    EXPECT_TRUE(audio->musicPlaying());
}

TEST_F(AudioManagerTest, EachSourcePlaysItsOwnClip) {
    // A lambda cannot capture a member by name, so the pointer is copied to a local that each case
    // holds by value.
    AudioManager* am = audio;
    struct Case {
        std::function<void()> op;
        const char* clip;
    };
    const std::vector<Case> cases = {{[am] { am->ButtonClickSound(); }, "audio/click"},
                                     {[am] { am->SkinSwitchSound(); }, "audio/skin_switch"},
                                     {[am] { am->ClearedSound(); }, "audio/cleared"},
                                     {[am] { am->TokenSound(); }, "audio/gem"},
                                     {[am] { am->ShootSound(); }, "audio/shot"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        AudioSystem::ResetCounters();
        c.op();
        EXPECT_EQ(AudioSystem::playCount(c.clip), 1);
        // The total catches a method that plays the right clip and another one besides.
        EXPECT_EQ(AudioSystem::totalPlayCount(), 1);
        Seconds(1.5f);
    }
}

TEST_F(AudioManagerTest, TheKillSoundIsDrawnFromAllKillClips) {
    AudioSystem::ResetCounters();
    // If the three clips are equally likely, the chance that one of them is missing after 60 draws
    // is below one in ten billion, so the test needs no fixed seed.
    for (int i = 0; i < 60; ++i) audio->DeathSound();
    int total = 0;
    for (const char* clip : {"audio/kill_0", "audio/kill_1", "audio/kill_2"}) {
        EXPECT_GT(AudioSystem::playCount(clip), 0) << clip;
        total += AudioSystem::playCount(clip);
    }
    // A sum of 60 means each call was heard once, although they all come in the same frame with no
    // time between them.
    EXPECT_EQ(total, 60);
}

TEST_F(AudioManagerTest, ASecondShotWithinASecondPlaysOnACopyThatIsGoneASecondLater) {
    AudioSystem::ResetCounters();
    const size_t children = audio->transform()->childCount();
    audio->ShootSound();
    Seconds(0.1f);
    // The copy is expected only if the first shot is still sounding, so a shorter clip should fail
    // here and not in the counts below.
    ASSERT_TRUE(audio->shootSound->isPlaying()) << "the shot clip lasts longer than 0.1 s";
    audio->ShootSound();
    EXPECT_EQ(audio->shotCopies(), 1);
    EXPECT_EQ(static_cast<size_t>(audio->transform()->childCount()), children + 1);
    EXPECT_EQ(AudioSystem::playCount("audio/shot"), 2);
    // The copy is 0.9 s old at the first check and 1.1 s at the second, which brackets its one
    // second of life with 0.1 s to spare on each side for frame steps.
    Seconds(0.9f);
    EXPECT_EQ(audio->shotCopies(), 1);
    Seconds(0.2f);
    EXPECT_EQ(audio->shotCopies(), 0);
    EXPECT_EQ(static_cast<size_t>(audio->transform()->childCount()), children);
}

// Kills and the death pulse through the level lifecycle, each once, only with vibration on.
TEST_F(AudioManagerTest, EachKillAndTheDeathGiveOnePulseOnlyWithVibrationOn) {
    GameController* gc = GameController::Instance();
    for (bool vibrate : {false, true}) {
        SCOPED_TRACE(vibrate ? "vibration on" : "vibration off");
        SaveData::SetVibrate(vibrate);
        // Each pass counts from zero, so pulses from one setting cannot hide in the result of the
        // other.
        Haptics::ResetCounters();
        Frames(1);
        gc->enemyCondition = 100;
        for (int i = 0; i < 3; ++i) EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
        EXPECT_EQ(Haptics::pulseCount(), vibrate ? 3 : 0);
        gc->OnPlayerDie();
        // The three kills and the death add up to 4; with vibration off the death must stay silent
        // as well.
        EXPECT_EQ(Haptics::pulseCount(), vibrate ? 4 : 0);
        // Gives whatever the death set going two seconds to run before the next pass uses the same
        // controller.
        Seconds(2.0f);
    }
}

}  // namespace
