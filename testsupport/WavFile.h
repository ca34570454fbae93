#pragma once
// Small PCM WAV files for tests that play or decode sound.

#include <cstdint>
#include <string>

namespace corvel_test {

// Writes a 16-bit PCM WAV of `seconds` at `rate` with `channels`, every
// sample `value` (so a test knows the level it should hear); false when the
// file cannot be written.
bool writeTestWav(const std::string& path, int rate, int channels, double seconds, int16_t value);

}  // namespace corvel_test
