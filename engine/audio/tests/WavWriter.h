/*
 * Builds a whole 16-bit WAV image in memory, header first and then one constant sample value, and
 * writes it to disk in a single call.
 */
#pragma once
// Writes small PCM WAV files for the audio tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline bool writeTestWav(const std::string& path, int rate, int channels, double seconds, int16_t value) {
    // Any fraction of a frame is dropped; 8000 Hz for 0.1 s gives 800 frames, or 1600 data bytes
    // in mono.
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> out;
    // Shifting out the low byte first gives little-endian fields whatever the host's byte order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // 36 is what follows the size field before the samples: 4 for WAVE, 24 for the fmt chunk, 8
    // for the data header.
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(static_cast<uint16_t>(channels)); u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2)); u16(static_cast<uint16_t>(channels * 2)); u16(16);
    tag("data"); u32(dataBytes);
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i) u16(static_cast<uint16_t>(value));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing comes first in the test so the file is closed even after a short write, and a failed
    // final flush also returns false.
    return std::fclose(f) == 0 && ok;
}
