/*
 * Builds a 44-byte header and the samples in memory, then writes the file in one go.
 */
#include "testsupport/WavFile.h"

#include "testsupport/WholeFile.h"

namespace corvel_test {

bool writeTestWav(const std::string& path, int rate, int channels, double seconds, int16_t value) {
    // A part of a frame is cut off. At rate 8000, 0.25 seconds give 2000 frames, or 8000 data
    // bytes in stereo.
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::string out;
    // Low byte first, as RIFF requires, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(static_cast<char>(v)); out.push_back(static_cast<char>(v >> 8)); };
    auto tag = [&](const char* t) { out.append(t, 4); };
    // The size leaves out the first 8 bytes: 44 - 8 = 36, plus the data.
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(static_cast<uint16_t>(channels)); u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2)); u16(static_cast<uint16_t>(channels * 2)); u16(16);
    tag("data"); u32(dataBytes);
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i) u16(static_cast<uint16_t>(value));
    return writeFile(path, out);
}

}  // namespace corvel_test
