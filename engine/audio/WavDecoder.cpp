/*
 * Turns WAV data into the mixer's sample format with SDL's loader and converter. decodeWavFile
 * reads the file within the size limit and hands its bytes to decodeWav, which loads them,
 * converts them in a work buffer and copies out whole frames. A failed read, load or conversion
 * gives nullopt.
 */
#include "engine/audio/WavDecoder.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

std::optional<PcmSound> decodeWav(const void* data, size_t size, const char* what) {
    if (!data || size == 0 || size > kSoundReadLimit) {
        log("audio: %s is empty or too large", what);
        return std::nullopt;
    }
    // Parsing and conversion need no initialised audio subsystem.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return std::nullopt;
    SDL_AudioSpec source;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw whether or not loading succeeds, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &source, &buffer, &length)) {
        log("audio: cannot decode %s: %s", what, SDL_GetError());
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS, kMixChannels, kMixRate);
    if (built < 0) {
        log("audio: cannot convert %s: %s", what, SDL_GetError());
        SDL_FreeWAV(buffer);
        return std::nullopt;
    }
    cvt.len = static_cast<int>(length);
    // SDL converts in place, so the buffer needs room for the largest intermediate size, length
    // times len_mult.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) {
        log("audio: cannot convert %s: %s", what, SDL_GetError());
        return std::nullopt;
    }
    // built is 0 when the source already has the mixer's format; then nothing was converted and
    // the loaded length still holds.
    size_t bytes = built == 1 ? static_cast<size_t>(cvt.len_cvt) : length;
    PcmSound sound;
    size_t frameBytes = sizeof(float) * kMixChannels;
    // Integer division drops a partial last frame: 20 bytes / 8 gives 2 frames, so 4 floats.
    sound.samples.resize(bytes / frameBytes * kMixChannels);
    std::memcpy(sound.samples.data(), work.data(), sound.samples.size() * sizeof(float));
    return sound;
}

std::optional<PcmSound> decodeWavFile(const std::string& fullPath) {
    auto bytes = FileUtils::getInstance().getFileData(fullPath, kSoundReadLimit);
    if (!bytes) return std::nullopt;
    return decodeWav(bytes->data(), bytes->size(), fullPath.c_str());
}

}  // namespace engine
