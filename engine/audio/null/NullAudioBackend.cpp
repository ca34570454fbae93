/*
 * Imitates playback by arithmetic on a clock. Each voice stores its sound's length, the time
 * played up to its last pause and the moment it last resumed; nothing runs between calls. A
 * one-shot voice therefore ends only when takeFinishedVoices compares its time played with its
 * length and removes it. One mutex guards the voices and the cached durations.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include <chrono>

#include "engine/audio/WavDecoder.h"

namespace engine {

NullAudioBackend::NullAudioBackend(Clock clock) : m_clock(std::move(clock)) {
    if (!m_clock) {
        m_clock = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
}

// Call with m_mutex held. An unreadable file is cached as 0 seconds, so it is not read again until
// unload or shutdown drops the entry.
double NullAudioBackend::durationOf(const std::string& fullPath) {
    auto it = m_durations.find(fullPath);
    if (it != m_durations.end()) return it->second;
    auto sound = decodeWavFile(fullPath);
    double seconds = sound ? sound->seconds() : 0.0;
    m_durations[fullPath] = seconds;
    return seconds;
}

bool NullAudioBackend::preload(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return durationOf(fullPath) > 0;
}

void NullAudioBackend::unload(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_durations.erase(fullPath);
}

// Succeeds even for an unreadable sound: with duration 0 a one-shot is finished at the next
// takeFinishedVoices, while a loop stays until stopped. A voice already using this id is replaced.
bool NullAudioBackend::startVoice(unsigned voice, const std::string& fullPath, bool loop, float) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice v;
    v.duration = durationOf(fullPath);
    v.loop = loop;
    v.resumedAt = m_clock();
    m_voices[voice] = v;
    return true;
}

void NullAudioBackend::stopVoice(unsigned voice) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voices.erase(voice);
}

void NullAudioBackend::pauseVoice(unsigned voice) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_voices.find(voice);
    // A second pause must not add the span since resumedAt again.
    if (it == m_voices.end() || it->second.paused) return;
    it->second.playedBefore += m_clock() - it->second.resumedAt;
    it->second.paused = true;
}

void NullAudioBackend::resumeVoice(unsigned voice) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_voices.find(voice);
    if (it == m_voices.end() || !it->second.paused) return;
    it->second.resumedAt = m_clock();
    it->second.paused = false;
}

void NullAudioBackend::rewindVoice(unsigned voice) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    // A paused voice stays paused at 0; resumeVoice then gives it a new start time.
    it->second.playedBefore = 0;
    it->second.resumedAt = m_clock();
}

std::vector<unsigned> NullAudioBackend::takeFinishedVoices() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<unsigned> finished;
    double now = m_clock();
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        const Voice& v = it->second;
        // Only a running voice adds the time since its resume. Example: 1.5 s before a pause and
        // 0.4 s after it make 1.9, so a 2 s sound goes on; 0.1 s later it ends.
        double played = v.playedBefore + (v.paused ? 0 : now - v.resumedAt);
        if (!v.loop && played >= v.duration) {
            finished.push_back(it->first);
            it = m_voices.erase(it);
        } else {
            ++it;
        }
    }
    return finished;
}

void NullAudioBackend::shutdown() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voices.clear();
    m_durations.clear();
}

}  // namespace engine
