/*
 * Drives audio sources with hand-stepped frames and reads the outcome from AudioSystem, so results
 * depend on the frame deltas and not on real time. Active voices are sounds still in progress,
 * while mixing channels are those the mixer is really playing; a held sound keeps its voice but
 * gives up its channel. Play counts record starts, so stopping a sound does not lower them.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "tests/engine/LogCapture.h"

using namespace nb;

using AudioSourceTest = AudioFixture;

// shot.wav is 0.15 s long.

TEST_F(AudioSourceTest, PlaysForTheClipLengthOnTheUnscaledClock) {
    AudioSource* src = MakeSource("audio/shot", "Guard");
    Time::timeScale = 0;  // a paused game still lets sounds finish
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 1);
    ASSERT_EQ(AudioSystem::playLog().size(), 1u);
    EXPECT_EQ(AudioSystem::playLog()[0].clip, "audio/shot");
    EXPECT_EQ(AudioSystem::playLog()[0].source, "Guard");
    Frames(1, 0.1f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.1f, 1e-5f);
    // The second step brings the total to 0.2 s, past the 0.15 s clip, so the voice ends. After
    // the first step it stood at 0.1 s.
    Frames(1, 0.1f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 0);
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 0) << "the mixer channel is halted with the voice";
}

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsFromTheBeginning) {
    AudioSource* src = MakeSource("audio/shot");
    src->Play();
    Frames(1, 0.1f);
    src->Play();
    EXPECT_EQ(src->time(), 0.0f);
    Frames(1, 0.1f);
    EXPECT_TRUE(src->isPlaying()) << "0.2 s after the first Play, but only 0.1 s after the restart";
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 1) << "the first sound was cut off";
    EXPECT_EQ(AudioSystem::playCount("audio/shot"), 2);
    // Changing the clip and playing again swaps the sound (the kill sound does this).
    src->clip = Clip("audio/kill_1");
    src->Play();
    EXPECT_EQ(AudioSystem::playCount("audio/kill_1"), 1);
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 1);
}

TEST_F(AudioSourceTest, StopEndsTheMainSoundAndItsOneShots) {
    AudioSource* src = MakeSource("audio/music");
    src->Play();
    src->PlayOneShot(Clip("audio/shot"));
    src->PlayOneShot(Clip("audio/kill_0"), 0.5f);
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 3);
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 3) << "one-shots overlap instead of cutting each other off";
    // After 0.2 s only the 0.15 s shot is over; kill_0 lasts 0.34 s and the music 16 s, so two
    // voices are left for Stop to end.
    Frames(1, 0.2f);
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 2) << "the 0.15 s shot ended on its own";
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 0);
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 0);
    EXPECT_EQ(AudioSystem::totalPlayCount(), 3);
}

TEST_F(AudioSourceTest, ALongSessionKeepsOnlyTheNewestPlaysButCountsEveryOne) {
    // Hundreds of levels' worth of shots and kills: the log must not grow with each of them.
    AudioSource* src = MakeSource("audio/shot", "Guard");
    // A multiple of three makes the kill branch run exactly rounds / 3 times. With a log size of
    // 100 that is 300 shots and 100 kills, and the extra kill after the loop makes 401 plays for
    // 100 log entries.
    const int rounds = static_cast<int>(AudioSystem::kPlayLogSize) * 3;
    for (int i = 0; i < rounds; ++i) {
        src->PlayOneShot(Clip("audio/shot"));
        // A kill lasts 0.34 s and so needs two of the 0.2 s frames. The next one comes three
        // rounds later, so voices do not pile up.
        if (i % 3 == 0) src->PlayOneShot(Clip("audio/kill_0"));
        Frames(1, 0.2f);  // every voice ends, as it would between kills
    }
    src->PlayOneShot(Clip("audio/kill_0"));
    EXPECT_EQ(AudioSystem::playCount("audio/shot"), rounds);
    EXPECT_EQ(AudioSystem::playCount("audio/kill_0"), rounds / 3 + 1);
    EXPECT_EQ(AudioSystem::totalPlayCount(), rounds + rounds / 3 + 1);
    // Held in a local vector, so the entries can still be read whatever happens to the system's
    // log.
    std::vector<AudioPlayRecord> log = AudioSystem::playLog();
    ASSERT_EQ(log.size(), AudioSystem::kPlayLogSize);
    EXPECT_EQ(log.back().clip, "audio/kill_0") << "the newest play is kept, last";
    AudioSystem::ResetCounters();
    EXPECT_EQ(AudioSystem::playCount("audio/shot"), 0);
    EXPECT_EQ(AudioSystem::totalPlayCount(), 0);
    EXPECT_TRUE(AudioSystem::playLog().empty());
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingPastItsLength) {
    AudioSource* src = MakeSource("audio/shot");
    src->loop = true;
    src->Play();
    Frames(10, 0.1f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_LT(src->time(), 0.15f);
    // Ten frames make 1.0 s. Six full passes take 0.9 s, which leaves the position at 0.1 s: the
    // remainder is carried over at each wrap, not reset to zero.
    EXPECT_NEAR(src->time(), 1.0f - 6 * 0.15f, 1e-3f);
    EXPECT_EQ(AudioSystem::playCount("audio/shot"), 1) << "a loop is one play";
}

TEST_F(AudioSourceTest, PauseAndListenerPauseHoldThePosition) {
    AudioSource* a = MakeSource("audio/shot", "a");
    AudioSource* b = MakeSource("audio/shot", "b");
    a->Play();
    b->Play();
    Frames(1, 0.1f);
    a->Pause();
    // A source's own Pause makes isPlaying false, whereas the listener's pause below leaves it
    // true. Code that waits for a sound to end has to tell these apart.
    EXPECT_FALSE(a->isPlaying());
    AudioListener::pause = true;
    // These frames add up to 0.5 s, far beyond the clip's length, so b would have ended if its
    // position still advanced.
    Frames(5, 0.1f);
    EXPECT_TRUE(b->isPlaying()) << "held by the listener, not ended";
    EXPECT_NEAR(b->time(), 0.1f, 1e-5f);
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 0);
    AudioListener::pause = false;
    Frames(1, 0.02f);
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 1) << "only b resumes; a is still paused on its own";
    EXPECT_NEAR(a->time(), 0.1f, 1e-5f);
    // b goes from 0.12 s to 0.16 s and ends, while a stays at 0.1 s until UnPause. The last 0.06 s
    // frame then takes a past 0.15 s too.
    Frames(2, 0.02f);
    EXPECT_FALSE(b->isPlaying());
    a->UnPause();
    EXPECT_TRUE(a->isPlaying());
    Frames(1, 0.06f);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingOrDisablingAPlayingSourceStopsItsSound) {
    // All three use the 16 s music clip, so no main sound can end by itself during the test and
    // each drop in the count comes from destroying or disabling.
    AudioSource* music = MakeSource("audio/music", "music");
    AudioSource* shot = MakeSource("audio/music", "shot");
    AudioSource* click = MakeSource("audio/music", "click");
    for (AudioSource* s : {music, shot, click}) s->Play();
    shot->PlayOneShot(Clip("audio/kill_0"));
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 4);

    // Takes two voices at once, the main sound and the one-shot, and needs no frame to do so.
    DestroyImmediate(shot->gameObject());
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 2);
    // Destroy is deferred, so a frame has to run before the voice is gone.
    Destroy(click->gameObject());
    Frames(1, 0.02f);
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 1);
    music->gameObject()->SetActive(false);
    EXPECT_EQ(AudioSystem::activeVoiceCount(), 0);
    EXPECT_EQ(AudioSystem::mixingChannelCount(), 0);
}

TEST_F(AudioSourceTest, DisabledSourceOrMissingClipPlaysNothingAndSaysWhy) {
    LogCapture log;
    AudioSource* src = MakeSource("audio/shot", "hidden");
    src->gameObject()->SetActive(false);
    src->Play();
    src->PlayOneShot(Clip("audio/kill_0"));
    AudioSource* empty = MakeSource("audio/no_such_clip", "empty");
    empty->Play();
    EXPECT_EQ(AudioSystem::totalPlayCount(), 0);
    // Play and PlayOneShot are refused separately, with one line each.
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 2);
    EXPECT_EQ(log.Count("has no clip"), 1);
}

TEST_F(AudioSourceTest, FieldsLoadFromPrefabJsonAndPlayOnAwake) {
    Json j = Json::parse(R"({"clip": "audio/music", "loop": true, "volume": 0.4, "playOnAwake": true})");
    // The batch stays open until the fields are read, so that play-on-awake sees the clip and the
    // flag. The source is already playing once EndBatch returns, with no Play call.
    World::Get().BeginBatch();
    auto* go = GameObject::Create("Music");
    auto* src = static_cast<AudioSource*>(go->AddComponentByName("AudioSource"));
    ASSERT_NE(src, nullptr);
    ResourceContext ctx("test.json");
    FieldVisitor v(FieldVisitor::Mode::Read, j, &ctx);
    src->Fields(v);
    World::Get().EndBatch();
    EXPECT_EQ(src->clip.path, "audio/music");
    ASSERT_TRUE(src->clip);
    EXPECT_TRUE(src->loop);
    EXPECT_FLOAT_EQ(src->volume, 0.4f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(AudioSystem::playCount("audio/music"), 1);
    Frames(20, 1.0f);
    EXPECT_TRUE(src->isPlaying()) << "looping music outlasts its 16 s clip";
}
