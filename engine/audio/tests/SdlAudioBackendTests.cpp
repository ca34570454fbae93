// The SDL backend against SDL's own "disk" audio driver, which writes the
// mixed stream to a file instead of a sound card.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "testsupport/TempDir.h"
#include "testsupport/WavFile.h"

using namespace engine;

// Plays one short tone through the real mixing path and judges the result by the samples written
// to the file, so a sound device is not needed.
TEST(SdlAudioBackendTest, MixesAVoiceIntoTheDeviceStreamAndReportsItsEnd) {
    const std::string dir = corvel_test::makeTempDir("sdl");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir + "out.raw").c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    ASSERT_TRUE(corvel_test::writeTestWav(dir + "tone.wav", 8000, 1, 0.1, 16384));  // constant 0.5

    // The variables set above must be in place by now, because SDL chooses its audio driver from
    // the environment when audio is initialised.
    auto backend = SdlAudioBackend::open();
    if (!backend) GTEST_SKIP() << "SDL has no disk audio driver here";
    ASSERT_TRUE(backend->preload(dir + "tone.wav"));
    EXPECT_FALSE(backend->preload(dir + "missing.wav"));
    EXPECT_FALSE(backend->startVoice(2, dir + "missing.wav", false, 1));
    ASSERT_TRUE(backend->startVoice(1, dir + "tone.wav", false, 0.5f));

    std::vector<unsigned> finished;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Playback advances on its own while this thread polls; the deadline keeps a voice that never
    // ends from hanging the test.
    while (finished.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finished = backend->takeFinishedVoices();
    }
    // Voice 2 failed to start, so its id must not turn up among the finished ones.
    ASSERT_EQ(finished, std::vector<unsigned>{1});
    backend->shutdown();

    auto raw = FileUtils::getInstance().getFileData(dir + "out.raw", uint64_t(64) << 20);
    ASSERT_TRUE(raw.has_value());
    size_t count = raw->size() / sizeof(float);
    const float* samples = reinterpret_cast<const float*>(raw->data());
    size_t atLevel = 0;
    float peak = 0;
    for (size_t i = 0; i < count; ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
        // Source level 0.5 times voice volume 0.5 gives 0.25.
        if (std::fabs(samples[i] - 0.25f) < 0.01f) ++atLevel;
    }
    // 0.1 s of stereo at 44100 Hz at half volume; a little is lost to the
    // resampler's edges.
    EXPECT_GT(atLevel, size_t(2 * 4000));
    // 4410 frames times 2 channels is 8820 samples, between the bounds 8000 and 9000.
    EXPECT_LT(atLevel, size_t(2 * 4500));
    EXPECT_LT(peak, 0.3f);
    std::filesystem::remove_all(dir);
}
