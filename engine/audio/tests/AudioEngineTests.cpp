/*
 * Checks the engine's play states, effect ids, volumes and limits on the null backend, and the WAV
 * decoder by itself. The fixture writes short WAV files and gives the backend a clock that reads
 * m_now, so a test moves time by adding to that field and never sleeps. State is worked out on the
 * next query after such a step. The engine is a singleton, so the fixture ends it before and after
 * each test to keep state from leaking across.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/WavDecoder.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WavFile.h"

using namespace engine;
using State = AudioEngine::State;

namespace {

// Gives each test a fresh engine, its own sound directory as package root and a hand-driven clock.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("CORVEL_AUDIO", "null", 1);
        // Set as the package root below, so tests can name sounds by bare file name.
        m_dir = corvel_test::makeTempDir("audio");
        FileUtils::getInstance().setPackageRoot(m_dir);
        ASSERT_TRUE(corvel_test::writeTestWav(m_dir + "music.wav", 8000, 1, 2.0, 1000));
        ASSERT_TRUE(corvel_test::writeTestWav(m_dir + "click.wav", 8000, 1, 0.25, 1000));
        ASSERT_TRUE(corvel_test::writeTestWav(m_dir + "loop.wav", 8000, 2, 0.5, 1000));
        // A file that exists but does not decode, which is a different case from a missing one.
        FileUtils::getInstance().writeToFile(m_dir + "song.mp3", std::string("ID3 not a wav"));
        audio().end();
        // The clock reads m_now through this, so the backend must not be used once the fixture is
        // gone; TearDown ends the engine first.
        audio().setBackend(std::make_unique<NullAudioBackend>([this] { return m_now; }));
    }
    void TearDown() override {
        audio().end();
        std::filesystem::remove_all(m_dir);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    corvel_test::LogCapture m_quiet;
    std::string m_dir;
    // Only differences count, so the starting value is arbitrary.
    double m_now = 100.0;
};

}  // namespace

TEST_F(AudioEngineTest, MusicPauseAndResumeOnlyFromTheRightState) {
    AudioEngine& a = audio();
    EXPECT_STREQ(a.getBackendName(), "null");
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();  // nothing plays: stays stopped
    a.resumeBackgroundMusic();
    EXPECT_EQ(a.getBackgroundMusicState(), State::Stopped);

    a.playBackgroundMusic("music.wav", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    // The second pause must leave the track paused and still resumable.
    a.pauseBackgroundMusic();
    EXPECT_EQ(a.getBackgroundMusicState(), State::Paused);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.stopBackgroundMusic();
    a.resumeBackgroundMusic();  // a stopped track does not come back
    EXPECT_EQ(a.getBackgroundMusicState(), State::Stopped);

    // Missing files do not play; undecodable ones keep their state silently.
    a.playBackgroundMusic("missing.wav");
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.playBackgroundMusic("song.mp3", true);
    // The null backend accepts the unreadable file with duration 0, and a loop never runs out.
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.playBackgroundMusic("song.mp3", false);
    // Played once, the same file is over as soon as it starts, since 0 s played already reaches
    // its duration of 0.
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    unsigned once = a.playEffect("song.mp3");
    // The start itself succeeded, so there is a real id even though the effect has already ended
    // by the next query.
    EXPECT_NE(once, 0u);
    EXPECT_EQ(a.getEffectState(once), State::Stopped);
    EXPECT_TRUE(a.isEffectPlaying(a.playEffect("song.mp3", true)));
}

TEST_F(AudioEngineTest, MusicPlayedOnceEndsAfterItsDurationNotWhilePaused) {
    AudioEngine& a = audio();
    a.playBackgroundMusic("music.wav", false);  // 2 s
    m_now += 1.0;
    a.pauseBackgroundMusic();
    // Far longer than the track, so counting paused time would end it.
    m_now += 10.0;
    EXPECT_EQ(a.getBackgroundMusicState(), State::Paused);
    a.resumeBackgroundMusic();
    m_now += 0.9;
    // 1.0 s before the pause and 0.9 s after it make 1.9 of 2 s.
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    m_now += 0.2;
    // Now 2.1 s have been played, past the end.
    EXPECT_EQ(a.getBackgroundMusicState(), State::Stopped);

    a.playBackgroundMusic("music.wav", true);
    // Thirty times the track's length, yet a loop has no end to reach.
    m_now += 60;
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EffectIdsAndTransitions) {
    AudioEngine& a = audio();
    unsigned loop = a.playEffect("loop.wav", true);
    unsigned click = a.playEffect("click.wav");
    EXPECT_NE(loop, 0u);
    EXPECT_NE(click, loop);
    // NullAudioBackend::startVoice returns true for every path, so this 0 has to come from the
    // engine.
    EXPECT_EQ(a.playEffect("missing.wav"), 0u);
    EXPECT_EQ(a.playEffect(""), 0u);
    // The two failed starts leave nothing behind in the count.
    EXPECT_EQ(a.getEffectCount(), 2u);

    a.pauseEffect(loop);
    EXPECT_EQ(a.getEffectState(loop), State::Paused);
    a.resumeEffect(loop);
    EXPECT_TRUE(a.isEffectPlaying(loop));

    m_now += 0.3;  // the click (0.25 s) is over, the loop goes on
    EXPECT_EQ(a.getEffectState(click), State::Stopped);
    EXPECT_TRUE(a.isEffectPlaying(loop));
    // Asking for the count also drops finished effects, so the click no longer takes up a place.
    EXPECT_EQ(a.getEffectCount(), 1u);

    a.stopEffect(loop);
    EXPECT_EQ(a.getEffectState(loop), State::Stopped);
    a.resumeEffect(loop);  // a stopped id stays stopped
    EXPECT_EQ(a.getEffectState(loop), State::Stopped);
    a.stopEffect(12345);   // unknown ids are ignored
    EXPECT_EQ(a.getEffectCount(), 0u);
}

TEST_F(AudioEngineTest, BackgroundRoundTripKeepsIndividuallyPausedEffectsPaused) {
    AudioEngine& a = audio();
    a.playBackgroundMusic("music.wav", true);
    unsigned first = a.playEffect("loop.wav", true);
    unsigned second = a.playEffect("loop.wav", true);
    unsigned held = a.playEffect("loop.wav", true);
    // Paused on its own before the round trip; the other two are still playing when everything is
    // paused.
    a.pauseEffect(held);

    // What the application does on entering the background ...
    a.pauseBackgroundMusic();
    a.pauseAllEffects();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.getEffectState(first), State::Paused);
    EXPECT_EQ(a.getEffectState(second), State::Paused);
    // ... and on coming back.
    a.resumeBackgroundMusic();
    a.resumeAllEffects();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_TRUE(a.isEffectPlaying(first));
    EXPECT_TRUE(a.isEffectPlaying(second));
    // resumeAllEffects brings back only what pauseAllEffects paused, so this one waits for its own
    // resume.
    EXPECT_EQ(a.getEffectState(held), State::Paused);
    a.resumeEffect(held);
    EXPECT_TRUE(a.isEffectPlaying(held));

    // A one-shot effect paused by the background does not run out meanwhile.
    unsigned click = a.playEffect("click.wav");
    a.pauseAllEffects();
    // Twenty times the click's 0.25 s, all of it while paused.
    m_now += 5;
    EXPECT_EQ(a.getEffectState(click), State::Paused);
    a.resumeAllEffects();
    m_now += 0.2;
    // 0.2 s played in total; the next step makes it 0.3 s and ends the click.
    EXPECT_TRUE(a.isEffectPlaying(click));
    m_now += 0.1;
    EXPECT_FALSE(a.isEffectPlaying(click));

    a.stopAllEffects();
    EXPECT_EQ(a.getEffectCount(), 0u);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndEndResetsEverything) {
    AudioEngine& a = audio();
    a.setBackgroundMusicVolume(1.5f);
    // Exact comparison works here: clamping yields the bound itself, and 0.25 has an exact float
    // value.
    EXPECT_EQ(a.getBackgroundMusicVolume(), 1.0f);
    a.setEffectsVolume(-2);
    EXPECT_EQ(a.getEffectsVolume(), 0.0f);
    a.setEffectsVolume(0.25f);
    EXPECT_EQ(a.getEffectsVolume(), 0.25f);

    a.playBackgroundMusic("music.wav", true);
    unsigned id = a.playEffect("loop.wav", true);
    a.end();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    // An id from before end() must read as stopped and not as an error.
    EXPECT_EQ(a.getEffectState(id), State::Stopped);
    EXPECT_EQ(a.getEffectCount(), 0u);
    EXPECT_EQ(a.getEffectsVolume(), 1.0f);
    EXPECT_EQ(a.getBackgroundMusicVolume(), 1.0f);
    // Usable again after the shutdown, with ids never handed out twice.
    EXPECT_STREQ(a.getBackendName(), "null");
    // A loop does not depend on the clock, so the check below holds however much time passes.
    unsigned next = a.playEffect("loop.wav", true);
    // The id counter must survive end(): if it restarted, an old id still held by a caller could
    // match a new effect.
    EXPECT_GT(next, id);
    EXPECT_TRUE(a.isEffectPlaying(next));
    a.end();
    a.end();  // twice is harmless
}

TEST_F(AudioEngineTest, EffectCountIsBounded) {
    AudioEngine& a = audio();
    unsigned firstId = a.playEffect("loop.wav", true);
    // With kMaxEffects at 64 this adds 69 effects to the first, 70 in all, so the 6 oldest are
    // stopped. They loop, so none leaves by running out.
    for (size_t i = 0; i < AudioEngine::kMaxEffects + 5; ++i) a.playEffect("loop.wav", true);
    EXPECT_EQ(a.getEffectCount(), AudioEngine::kMaxEffects);
    EXPECT_EQ(a.getEffectState(firstId), State::Stopped);  // the oldest made room
}

// Feeds the decoder a mono file at half the mix rate, so both the channel count and the sample
// rate have to be converted.
TEST(WavDecoderTest, ConvertsToStereoFloatAtMixRate) {
    const std::string dir = corvel_test::makeTempDir("wav");
    ASSERT_TRUE(corvel_test::writeTestWav(dir + "a.wav", 22050, 1, 0.5, 16384));
    auto sound = decodeWavFile(dir + "a.wav");
    ASSERT_TRUE(sound.has_value());
    // Half a second at 44100 Hz is about 22050 frames; the tolerance of 0.01 s allows for 441
    // frames of difference from resampling.
    EXPECT_NEAR(sound->seconds(), 0.5, 0.01);
    // 16384 of a 16-bit full scale of 32768 is 0.5. The middle sample is used because resampling
    // can distort the level near the ends.
    EXPECT_NEAR(sound->samples[sound->samples.size() / 2], 0.5f, 0.01f);

    corvel_test::LogCapture quiet;
    std::string junk = "RIFF\x10\0\0\0WAVEfmt ";
    EXPECT_FALSE(decodeWav(junk.data(), junk.size(), "junk").has_value());
    // A null pointer is refused before SDL sees it.
    EXPECT_FALSE(decodeWav(nullptr, 0, "nothing").has_value());
    EXPECT_FALSE(decodeWavFile(dir + "missing.wav").has_value());
    std::filesystem::remove_all(dir);
}
