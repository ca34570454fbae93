#pragma once
// One element of a key frame: what it shows (its kind and library name) and
// how (transform, colour, blending). The subclasses add what their kind
// needs; see TvMovieClipElementKinds.h for the kind codes.

#include <memory>

#include "engine/math/Geometry.h"
#include "movieclip/info/TvBaseInfo.h"

namespace tavrin {

// Colours of elements read into an arena live there; others on the heap.
struct TvColorDeleter {
    bool inArena = false;
    void operator()(engine::Color3B* c) const {
        if (!inArena) delete c;
    }
};
using TvColorPtr = std::unique_ptr<engine::Color3B, TvColorDeleter>;

class TvMovieClipElementInfo : public TvBaseInfo {
public:
    TvMovieClipElementInfo() = default;
    explicit TvMovieClipElementInfo(int kind) : type(kind) {}

    // Element kind code; 0 means an element that shows nothing.
    int type = 0;
    // Id of the library name (`libName`) in the symbol-name dictionary: the
    // frame name of a bitmap, the symbol name of a nested symbol.
    int symbolNameId = 0;
    // Id of the instance name in the instance-name dictionary, -1 for none.
    // Playback uses it as the node tag.
    int instanceNameId = -1;
    // Exported depth, negated.
    int depth = 0;
    // In points (the file value divided by the file's pixel rate).
    engine::Point position;
    engine::Point transformationPoint;
    // Exported rectangle size divided by the content scale factor.
    engine::Size size;
    float scaleX = 1;
    float scaleY = 1;
    // Degrees.
    float rotation = 0;
    engine::Point transformValue;
    // Degrees.
    float skewX = 0;
    float skewY = 0;
    // 0 to 1.
    float alpha = 1;
    int blendMode = 0;
    // Null: no multiplier (white).
    TvColorPtr colorMultiplier;
    // Null: no offset (black).
    TvColorPtr colorOffset;
};

}  // namespace tavrin
