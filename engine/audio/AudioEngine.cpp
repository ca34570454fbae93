/*
 * Tracks what music and effects are doing and passes the sound work to an AudioBackend, chosen on
 * first use. Public calls look up the file path first, then take m_mutex and update both the
 * backend and the recorded state. The backend does not call back when a sound ends:
 * collectFinished asks it, so state queries do that before they answer. Music uses voice 0, and
 * effects use their own id as voice number.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {
constexpr unsigned kMusicVoice = 0;

// NaN is the one value that differs from itself; it becomes 0 here because std::clamp would let it
// through.
float clampVolume(float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine();  // lives for the process
    return *instance;
}

// Call with m_mutex held, since it may create m_backend. CORVEL_AUDIO set to "null" skips SDL, and
// the null backend also steps in when opening SDL yields nothing, so a usable reference always
// comes back. After end, the next call chooses again.
AudioBackend& AudioEngine::backend() {
    if (!m_backend) {
        const char* choice = std::getenv("CORVEL_AUDIO");
        if (!choice || std::strcmp(choice, "null") != 0) m_backend = SdlAudioBackend::open();
        if (!m_backend) m_backend = std::make_unique<NullAudioBackend>();
    }
    return *m_backend;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old backend shuts down before it is replaced. Passing null is allowed: the next use then
    // selects a backend as if for the first time.
    if (m_backend) m_backend->shutdown();
    m_backend = std::move(backend);
    // Whatever played on the old backend is gone.
    m_effects.clear();
    if (m_musicState != State::Stopped) m_musicState = State::Stopped;
}

const char* AudioEngine::getBackendName() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return backend().name();
}

// Gives an empty string for an empty path, silently, or for a file that is not found, with a log
// line. It touches no guarded state, so callers run it before locking and the file lookup does not
// hold up other threads.
std::string AudioEngine::resolve(const std::string& path) const {
    if (path.empty()) return std::string();
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) log("AudioEngine: no sound file %s", path.c_str());
    return full;
}

// Call with m_mutex held. A finished effect is erased, after which its id reads as Stopped; for
// music, a report is ignored while the track is set to loop.
void AudioEngine::collectFinished() {
    for (unsigned voice : backend().takeFinishedVoices()) {
        if (voice == kMusicVoice) {
            if (!m_musicLoop) m_musicState = State::Stopped;
        } else {
            m_effects.erase(voice);
        }
    }
}

// --- music ---

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    backend().preload(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    AudioBackend& b = backend();
    b.stopVoice(kMusicVoice);
    // Drains reports left from the old track now, while m_musicLoop still describes it; a late one
    // could otherwise mark the new track as stopped.
    collectFinished();
    if (full.empty()) {
        m_musicState = State::Stopped;
        return;
    }
    // A looping track the backend cannot decode still counts as playing, so
    // the game sees the same state whether or not it can be heard; one
    // played once is over at once.
    bool started = b.startVoice(kMusicVoice, full, loop, m_musicVolume);
    m_musicPath = full;
    m_musicLoop = loop;
    m_musicState = started || loop ? State::Playing : State::Stopped;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AudioBackend& b = backend();
    b.stopVoice(kMusicVoice);
    collectFinished();
    // The path is kept after a track ends, so its data can still be released then.
    if (releaseData && !m_musicPath.empty()) b.unload(m_musicPath);
    m_musicState = State::Stopped;
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    if (m_musicState != State::Playing) return;
    backend().pauseVoice(kMusicVoice);
    m_musicState = State::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    if (m_musicState != State::Paused) return;
    backend().resumeVoice(kMusicVoice);
    m_musicState = State::Playing;
}

void AudioEngine::rewindBackgroundMusic() {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    if (m_musicState == State::Stopped) return;
    backend().rewindVoice(kMusicVoice);
}

// Must not lock here: getBackgroundMusicState takes m_mutex, and std::mutex cannot be locked twice
// by one thread.
bool AudioEngine::isBackgroundMusicPlaying() { return getBackgroundMusicState() == State::Playing; }

AudioEngine::State AudioEngine::getBackgroundMusicState() {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    return m_musicState;
}

float AudioEngine::getBackgroundMusicVolume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_musicVolume;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_musicVolume = clampVolume(volume);
    backend().setVoiceVolume(kMusicVoice, m_musicVolume);
}

// --- effects ---

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float gain) {
    std::string full = resolve(path);
    if (full.empty()) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    AudioBackend& b = backend();
    collectFinished();
    // At the limit, the container's first entry is stopped and dropped to make room, so a new
    // effect is never refused for lack of space.
    while (m_effects.size() >= kMaxEffects) {
        b.stopVoice(m_effects.begin()->first);
        m_effects.erase(m_effects.begin());
    }
    unsigned int id = m_nextEffectId++;
    if (m_nextEffectId == 0) m_nextEffectId = 1;  // 0 is the music voice and the failure id
    Effect e;
    e.path = full;
    e.gain = clampVolume(gain);
    e.loop = loop;
    // As with music: an undecodable sound played once is over at once.
    if (b.startVoice(id, full, loop, e.gain * m_effectsVolume) || loop) m_effects[id] = e;
    // The id is returned even if the sound was not kept; its state then reads Stopped. Only an
    // unresolved path gives 0.
    return id;
}

void AudioEngine::pauseEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    auto it = m_effects.find(id);
    if (it == m_effects.end() || it->second.state != State::Playing) return;
    backend().pauseVoice(id);
    it->second.state = State::Paused;
    // Marks a pause of this effect alone, which resumeAllEffects leaves in place.
    it->second.pausedByAll = false;
}

void AudioEngine::resumeEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    auto it = m_effects.find(id);
    if (it == m_effects.end() || it->second.state != State::Paused) return;
    backend().resumeVoice(id);
    it->second.state = State::Playing;
    it->second.pausedByAll = false;
}

void AudioEngine::stopEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only ids still in the map reach the backend, so a finished, unknown or zero id has no effect
    // on any voice, music included.
    if (m_effects.erase(id)) backend().stopVoice(id);
    collectFinished();
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    AudioBackend& b = backend();
    for (auto& [id, e] : m_effects) {
        if (e.state != State::Playing) continue;
        b.pauseVoice(id);
        e.state = State::Paused;
        e.pausedByAll = true;
    }
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    AudioBackend& b = backend();
    for (auto& [id, e] : m_effects) {
        // Only what pauseAllEffects paused is resumed; an effect the game had paused by itself
        // stays paused.
        if (e.state != State::Paused || !e.pausedByAll) continue;
        b.resumeVoice(id);
        e.state = State::Playing;
        e.pausedByAll = false;
    }
}

void AudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    AudioBackend& b = backend();
    for (const auto& entry : m_effects) b.stopVoice(entry.first);
    m_effects.clear();
    collectFinished();
}

bool AudioEngine::isEffectPlaying(unsigned int id) { return getEffectState(id) == State::Playing; }

AudioEngine::State AudioEngine::getEffectState(unsigned int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    auto it = m_effects.find(id);
    return it == m_effects.end() ? State::Stopped : it->second.state;
}

size_t AudioEngine::getEffectCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    collectFinished();
    return m_effects.size();
}

float AudioEngine::getEffectsVolume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_effectsVolume;
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_effectsVolume = clampVolume(volume);
    AudioBackend& b = backend();
    // The effect's own gain is stored apart from the shared volume, so repeated changes do not add
    // up: gain 0.5 at volume 0.5 plays at 0.25, and at volume 1 it is back to 0.5.
    for (const auto& [id, e] : m_effects) b.setVoiceVolume(id, e.gain * m_effectsVolume);
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    backend().preload(full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    backend().unload(full);
}

void AudioEngine::end() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tests m_backend directly, because backend() would open an output just to close it.
    if (m_backend) {
        m_backend->shutdown();
        m_backend.reset();
    }
    // State returns to its defaults, but m_nextEffectId is left alone, so an id from before end is
    // not handed out again right away.
    m_effects.clear();
    m_musicPath.clear();
    m_musicLoop = false;
    m_musicState = State::Stopped;
    m_musicVolume = 1;
    m_effectsVolume = 1;
}

}  // namespace engine
