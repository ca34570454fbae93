#pragma once
// The attributes of one element as a reader found them, before they become
// an info object. Both file forms fill it; an attribute the element does not
// carry reads as 0, empty or the zero point.

#include <cstdint>
#include <string_view>

#include "engine/math/Geometry.h"
#include "movieclip/info/TvMovieClipElementInfo.h"
#include "movieclip/readers/BinaryAttributes.h"

namespace tavrin {

struct RawElement {
    uint64_t present = 0;
    int ints[binaryattr::kCount];
    float floats[binaryattr::kCount];
    engine::Point points[binaryattr::kCount];
    engine::Rect rects[binaryattr::kCount];
    std::string_view strings[binaryattr::kCount];

    bool has(int n) const { return (present >> n) & 1u; }
    void mark(int n) { present |= uint64_t(1) << n; }
    int intAt(int n) const { return has(n) ? ints[n] : 0; }
    float floatAt(int n) const { return has(n) ? floats[n] : 0.f; }
    engine::Point pointAt(int n) const { return has(n) ? points[n] : engine::Point(); }
    engine::Rect rectAt(int n) const { return has(n) ? rects[n] : engine::Rect(); }
    std::string_view stringAt(int n) const { return has(n) ? strings[n] : std::string_view(); }
};

// What turns attributes into values, fixed for one file.
struct ElementReadSettings {
    float pixelRate = 1;
    float contentScale = 1;
    float fontScaleThreshold = 9;
    float fontScaleK = 1;
    float strokeOffset = 0;
    // JSON files carry no scale-9 bitmaps, transformation points or
    // transform values.
    bool jsonForm = false;

    // From the process-wide settings (content scale, font scaling, stroke
    // offset) and the file's pixel rate.
    static ElementReadSettings current(float pixelRate, bool jsonForm);
};

class TvInfoArena;

// A new info for the element, with its symbol and instance name ids given
// (in `arena` when there is one).
TvMovieClipElementInfo* buildElementInfo(const RawElement& raw, const ElementReadSettings& settings,
                                         int symbolNameId, int instanceNameId, TvInfoArena* arena = nullptr);

}  // namespace tavrin
