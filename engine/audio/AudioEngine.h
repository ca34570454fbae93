#pragma once
// Background music and sound effects.
//
// The engine keeps the whole play state itself (what plays, what is paused,
// volumes, effect ids) and drives a backend for the sound: SDL's audio
// device on the desktop, or the silent null backend when there is no device
// (headless machines, tests, CORVEL_AUDIO=null). Lifecycle code therefore
// behaves the same with or without sound.
//
// Paths resolve through FileUtils (relative ones against the package root).
// Called from the rendering thread; the calls are serialised by a lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/script/ScriptType.h"

namespace engine {

class AudioEngine {
public:
    CORVEL_SCRIPT_CLASS("AudioEngine");
    static AudioEngine& getInstance();

    enum class State { Stopped, Playing, Paused };

    // Replaces the backend (stopping everything on the old one). Without a
    // call, the first operation picks SDL or, failing that, the null one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    const char* getBackendName();

    // --- background music (one track at a time) ---
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();   // only a playing track pauses
    void resumeBackgroundMusic();  // only a paused track resumes
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const { return true; }
    bool isBackgroundMusicPlaying();
    State getBackgroundMusicState();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);  // clamped to [0, 1]

    // --- effects (each play gets a new id; 0 means it could not start) ---
    unsigned int playEffect(const std::string& path, bool loop = false, float gain = 1.0f);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopEffect(unsigned int id);
    // Pauses the playing effects. resumeAllEffects resumes exactly those:
    // effects paused one by one before stay paused, so a trip to the
    // background does not restart them.
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    bool isEffectPlaying(unsigned int id);
    State getEffectState(unsigned int id);
    size_t getEffectCount();  // effects playing or paused
    float getEffectsVolume();
    void setEffectsVolume(float volume);  // clamped to [0, 1]
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // Stops everything, releases the device and forgets all state (volumes
    // back to 1). The next call starts afresh.
    void end();

    // At most this many effects exist at once; starting one more stops the
    // oldest.
    static constexpr size_t kMaxEffects = 64;

private:
    AudioEngine() = default;
    struct Effect {
        std::string path;
        float gain = 1;
        bool loop = false;
        State state = State::Playing;
        bool pausedByAll = false;
    };
    AudioBackend& backend();  // with m_mutex held
    void collectFinished();   // with m_mutex held
    std::string resolve(const std::string& path) const;

    std::mutex m_mutex;
    std::unique_ptr<AudioBackend> m_backend;
    std::string m_musicPath;
    bool m_musicLoop = false;
    State m_musicState = State::Stopped;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    unsigned int m_nextEffectId = 1;
    std::map<unsigned int, Effect> m_effects;  // ids grow, so the first is the oldest
};

}  // namespace engine
