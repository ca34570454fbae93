#pragma once
// WAV decoding for the audio backends: the file's samples converted to the
// mixer's format (32-bit float, interleaved stereo, 44100 Hz).

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
// Largest sound file the backends read.
constexpr uint64_t kSoundReadLimit = 64ull * 1024 * 1024;

struct PcmSound {
    std::vector<float> samples;  // interleaved stereo frames
    size_t frames() const { return samples.size() / kMixChannels; }
    double seconds() const { return static_cast<double>(frames()) / kMixRate; }
};

// Reads the file through FileUtils (bounded) and decodes it. Nothing, with
// a log line, when the file is missing or not a WAV the decoder accepts.
std::optional<PcmSound> decodeWavFile(const std::string& fullPath);
std::optional<PcmSound> decodeWav(const void* data, size_t size, const char* what);

}  // namespace engine
