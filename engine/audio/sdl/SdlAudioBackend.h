#pragma once
// Desktop sound output through SDL2's audio device: WAV sounds decoded once,
// mixed in the device callback.

#include <map>
#include <memory>
#include <mutex>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/WavDecoder.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default output device; null when SDL has no usable device
    // (headless machines), so the caller can fall back to the null backend.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl"; }
    bool preload(const std::string& fullPath) override;
    void unload(const std::string& fullPath) override;
    bool startVoice(unsigned voice, const std::string& fullPath, bool loop, float volume) override;
    void stopVoice(unsigned voice) override;
    void pauseVoice(unsigned voice) override;
    void resumeVoice(unsigned voice) override;
    void rewindVoice(unsigned voice) override;
    void setVoiceVolume(unsigned voice, float volume) override;
    std::vector<unsigned> takeFinishedVoices() override;
    void shutdown() override;

private:
    SdlAudioBackend() = default;
    struct Voice {
        std::shared_ptr<const PcmSound> sound;
        size_t frame = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
    };
    static void callback(void* self, uint8_t* stream, int len);
    void mix(float* out, size_t frames);
    std::shared_ptr<const PcmSound> sound(const std::string& fullPath);

    uint32_t m_device = 0;
    // Decoded sounds; touched only by the engine's calls.
    std::mutex m_cacheMutex;
    std::map<std::string, std::shared_ptr<const PcmSound>> m_cache;
    // Voices and finished ids are shared with the device callback and
    // guarded by the device lock.
    std::map<unsigned, Voice> m_voices;
    std::vector<unsigned> m_finished;
};

}  // namespace engine
