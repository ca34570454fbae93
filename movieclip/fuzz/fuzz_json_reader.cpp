// Any text through the JSON animation reader: it either loads the file
// whole or adds nothing.

#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/readers/TvMovieclipInitFromJson.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Parse errors are logged; millions of them say nothing here.
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavrin::TvMovieClipInfoLib lib;
    tavrin::TvMovieclipInitFromJson reader(&lib);
    bool ok = reader.acceptText(reinterpret_cast<const char*>(data), size);
    if (!ok && lib.symbolCount() != 0) std::abort();
    return 0;
}
