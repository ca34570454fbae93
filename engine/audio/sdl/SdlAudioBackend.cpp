/*
 * Plays sounds by adding up all running voices in SDL's audio callback. Engine calls fetch a
 * decoded sound from the cache, then change the voice table under the device lock, which keeps the
 * callback out meanwhile. The callback advances the voices, removes one-shots that have ended and
 * queues their ids until takeFinishedVoices collects them. Cache and voices share ownership of the
 * samples, and the cache has its own mutex because the callback does not use it.
 */
#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Holds SDL's device lock for a scope, so the callback cannot run during it. Device 0 means no
// device is open, and then there is no callback to keep out.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : m_device(device) {
        if (m_device) SDL_LockAudioDevice(m_device);
    }
    ~DeviceLock() {
        if (m_device) SDL_UnlockAudioDevice(m_device);
    }

private:
    SDL_AudioDeviceID m_device;
};

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no SDL audio (%s)", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    // SDL keeps this raw pointer. It stays valid when the unique_ptr is moved to the caller, and
    // the destructor closes the device before the object goes.
    want.userdata = backend.get();
    SDL_AudioSpec have;
    // No allowed changes: SDL converts to the device's own format for us.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        log("audio: cannot open an output device (%s)", SDL_GetError());
        // m_device is still 0 here, so the backend's own shutdown will not undo the
        // SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    backend->m_device = device;
    // SDL opens devices paused; the callback starts running only from here.
    SDL_PauseAudioDevice(device, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() { shutdown(); }

void SdlAudioBackend::callback(void* self, uint8_t* stream, int len) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    // mix adds to what is in the buffer, so it has to start as silence.
    std::memset(stream, 0, static_cast<size_t>(len));
    // len is in bytes and a stereo float frame takes 8: 8192 bytes are 1024 frames.
    backend->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (sizeof(float) * kMixChannels));
}

// Runs on SDL's audio thread with the device lock held.
void SdlAudioBackend::mix(float* out, size_t frames) {
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        const size_t total = v.sound ? v.sound->frames() : 0;
        bool ended = total == 0;
        if (!v.paused && total > 0) {
            const float* src = v.sound->samples.data();
            for (size_t f = 0; f < frames; ++f) {
                // Checked before each read, so a loop can wrap several times in one buffer. With 3
                // frames of sound and 5 wanted, a loop writes 0, 1, 2, 0, 1 and continues at 2; a
                // one-shot writes 3 and leaves the rest to the other voices.
                if (v.frame >= total) {
                    if (!v.loop) {
                        ended = true;
                        break;
                    }
                    v.frame = 0;
                }
                out[f * 2] += src[v.frame * 2] * v.volume;
                out[f * 2 + 1] += src[v.frame * 2 + 1] * v.volume;
                ++v.frame;
            }
            // A sound that ends exactly with the buffer is reported now, not one callback later.
            if (!v.loop && v.frame >= total) ended = true;
        }
        if (ended && !v.loop) {
            m_finished.push_back(it->first);
            it = m_voices.erase(it);
        } else {
            ++it;
        }
    }
    // Clamped once after all voices are summed: 0.8 + 0.7 becomes 1.0, while 0.8 + 0.7 - 0.6 keeps
    // its 0.9.
    for (size_t i = 0; i < frames * kMixChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Decodes with the cache mutex held, so two callers never decode the same path at once. Failures
// are not cached: the next call tries the file again.
std::shared_ptr<const PcmSound> SdlAudioBackend::sound(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    auto it = m_cache.find(fullPath);
    if (it != m_cache.end()) return it->second;
    auto decoded = decodeWavFile(fullPath);
    if (!decoded) return nullptr;
    auto shared = std::make_shared<const PcmSound>(std::move(*decoded));
    m_cache[fullPath] = shared;
    return shared;
}

bool SdlAudioBackend::preload(const std::string& fullPath) { return sound(fullPath) != nullptr; }

void SdlAudioBackend::unload(const std::string& fullPath) {
    // Voices keep their own reference, so a playing sound finishes.
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_cache.erase(fullPath);
}

bool SdlAudioBackend::startVoice(unsigned voice, const std::string& fullPath, bool loop, float volume) {
    // Reading and decoding come before the device lock, so a slow file does not hold up the
    // callback.
    auto s = sound(fullPath);
    if (!s) return false;
    Voice v;
    v.sound = std::move(s);
    v.loop = loop;
    v.volume = volume;
    // Declared before the lock and so destroyed after it: if this is the last reference, the
    // samples are freed with the device unlocked.
    std::shared_ptr<const PcmSound> replaced;
    DeviceLock lock(m_device);
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) replaced = std::move(it->second.sound);  // freed outside the callback's way
    m_voices[voice] = std::move(v);
    return true;
}

void SdlAudioBackend::stopVoice(unsigned voice) {
    // Outlives the lock for the same reason as in startVoice.
    std::shared_ptr<const PcmSound> dropped;
    DeviceLock lock(m_device);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    dropped = std::move(it->second.sound);
    m_voices.erase(it);
}

void SdlAudioBackend::pauseVoice(unsigned voice) {
    DeviceLock lock(m_device);
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) it->second.paused = true;
}

void SdlAudioBackend::resumeVoice(unsigned voice) {
    DeviceLock lock(m_device);
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) it->second.paused = false;
}

void SdlAudioBackend::rewindVoice(unsigned voice) {
    DeviceLock lock(m_device);
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) it->second.frame = 0;
}

void SdlAudioBackend::setVoiceVolume(unsigned voice, float volume) {
    DeviceLock lock(m_device);
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) it->second.volume = volume;
}

std::vector<unsigned> SdlAudioBackend::takeFinishedVoices() {
    DeviceLock lock(m_device);
    std::vector<unsigned> finished;
    // The swap empties the queue, so an id is handed over once.
    finished.swap(m_finished);
    return finished;
}

void SdlAudioBackend::shutdown() {
    if (m_device) {
        // The device goes first: once it is closed, the voices below can be cleared without the
        // device lock. A second call finds m_device 0 and only clears the containers.
        SDL_CloseAudioDevice(m_device);  // waits for the callback to return
        m_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_voices.clear();
    m_finished.clear();
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_cache.clear();
}

}  // namespace engine
