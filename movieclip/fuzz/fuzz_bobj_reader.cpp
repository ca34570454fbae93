// Any bytes through the binary animation reader: it either loads the file
// whole or adds nothing, and never reads outside the bytes.

#include <cstdint>
#include <cstdlib>

#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/readers/TvMovieclipInitFromBinary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavrin::TvMovieClipInfoLib lib;
    tavrin::TvMovieclipInitFromBinary reader(&lib);
    bool ok = reader.acceptBytes(data, size);
    if (!ok && (lib.symbolCount() != 0 || reader.lastError().empty())) std::abort();
    return 0;
}
