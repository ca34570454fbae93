#pragma once
// Reader of JSON animation files, the textual form of the binary files. A
// file either loads whole or adds nothing. Member names may be written as
// the short keys of the small-key configuration (TvSmallKeyMap.h); the
// names of symbols and the decimal indexes of layers, key frames and
// elements are never mapped.
//
//     { "fileInfo": { "pix": 2 },
//       "libItemDict": {
//         "hero": { "frameCount": 10, "frameRate": 30, "layerCount": 1,
//           "layerDict": { "0": { "frameCount": 10, "keyFrameCount": 1,
//             "keyFrameDict": { "0": { "startFrame": 0, "elementNum": 1,
//               "elementDict": { "0": { "type": 2, "libName": "hero.png",
//                 "position": "{10,20}", "alpha": 50 } } } } } } },
//         "badge": { "layerCount": 0, "elementNum": 1,
//           "elementDict": { "0": { "type": 2, "libName": "badge.png", "position": "{0,0}" } } } } }

#include <string>

namespace tavrin {

class TvMovieClipInfoLib;

class TvMovieclipInitFromJson {
public:
    explicit TvMovieclipInitFromJson(TvMovieClipInfoLib* lib) : m_lib(lib) {}

    // Reads the file (as given; the library resolves asset names). False
    // when it cannot be read, does not parse or is malformed.
    bool acceptOneFile(const std::string& path);
    // The same for text in memory.
    bool acceptText(const char* text, size_t size);

    // Why the last load failed ("" after a success); parse errors give the
    // line and the error's description.
    const std::string& lastError() const { return m_error; }
    // The line of the last parse error, 0 when there was none.
    int lastErrorLine() const { return m_errorLine; }

private:
    TvMovieClipInfoLib* m_lib;
    std::string m_error;
    int m_errorLine = 0;
};

}  // namespace tavrin
