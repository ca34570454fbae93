#pragma once
// A silent backend for machines without an audio device and for tests. It
// plays nothing but keeps time like a real output: a sound played once
// ends after its duration (WAV files) or at once (sounds it cannot read),
// and paused voices do not advance.

#include <functional>
#include <map>
#include <mutex>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    using Clock = std::function<double()>;  // seconds, monotonic
    explicit NullAudioBackend(Clock clock = Clock());

    const char* name() const override { return "null"; }
    bool preload(const std::string& fullPath) override;
    void unload(const std::string& fullPath) override;
    bool startVoice(unsigned voice, const std::string& fullPath, bool loop, float volume) override;
    void stopVoice(unsigned voice) override;
    void pauseVoice(unsigned voice) override;
    void resumeVoice(unsigned voice) override;
    void rewindVoice(unsigned voice) override;
    void setVoiceVolume(unsigned voice, float volume) override {}
    std::vector<unsigned> takeFinishedVoices() override;
    void shutdown() override;

private:
    struct Voice {
        double duration = 0;
        double playedBefore = 0;  // seconds played before the last resume
        double resumedAt = 0;
        bool paused = false;
        bool loop = false;
    };
    double durationOf(const std::string& fullPath);

    Clock m_clock;
    std::mutex m_mutex;
    std::map<std::string, double> m_durations;
    std::map<unsigned, Voice> m_voices;
};

}  // namespace engine
