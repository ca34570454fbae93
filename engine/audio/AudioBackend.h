#pragma once
// What the audio engine needs from a sound output. The engine keeps all the
// play/pause state and ids; a backend only makes (or pretends to make)
// sound for numbered voices. Voice 0 is the background music; effects use
// their effect ids.

#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Decodes the sound at the full path into the backend's cache. False
    // when it cannot be decoded (the engine still keeps its state).
    virtual bool preload(const std::string& fullPath) = 0;
    virtual void unload(const std::string& fullPath) = 0;

    virtual bool startVoice(unsigned voice, const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stopVoice(unsigned voice) = 0;
    virtual void pauseVoice(unsigned voice) = 0;
    virtual void resumeVoice(unsigned voice) = 0;
    virtual void rewindVoice(unsigned voice) = 0;
    virtual void setVoiceVolume(unsigned voice, float volume) = 0;
    // Voices that came to their end by themselves (sounds played once)
    // since the last call.
    virtual std::vector<unsigned> takeFinishedVoices() = 0;

    // Stops every voice, drops the cache and releases the output device.
    virtual void shutdown() = 0;
};

}  // namespace engine
