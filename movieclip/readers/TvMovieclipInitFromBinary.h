#pragma once
// Reader of binary animation files (".bobj"): any number of symbols, stored
// into a symbol library. A file either loads whole or adds nothing.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin {

class TvMovieClipInfoLib;

class TvMovieclipInitFromBinary {
public:
    explicit TvMovieclipInitFromBinary(TvMovieClipInfoLib* lib) : m_lib(lib) {}

    // Reads the file (a relative path is an asset name). False when it
    // cannot be read or is corrupt; then no symbol of it is added.
    bool acceptOneFile(const std::string& path);
    // The same for bytes in memory.
    bool acceptBytes(const uint8_t* data, size_t size);

    // Why the last load failed ("" after a success): the reason and the
    // byte offset where reading stopped.
    const std::string& lastError() const { return m_error; }

private:
    TvMovieClipInfoLib* m_lib;
    std::string m_error;
};

}  // namespace tavrin
