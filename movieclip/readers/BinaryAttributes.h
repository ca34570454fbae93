#pragma once
// The element attributes of binary animation files: number, name and
// encoding. Values follow an element's presence masks in ascending number.

#include <cstdint>

namespace tavrin {
namespace binaryattr {

enum Encoding : uint8_t { kInt, kFloat, kString, kPoint, kRect };

enum Number : int {
    anchorPoint = 0, color_g, transformValue, particle, rotation, rect, offset_g, position, depth,
    strokeRed, fontSize, strokeBlue, alignmentType, transformationPoint, strokeGreen, textRed,
    textGrain, textOriginContext, strokeSize, textBlue, fnt, isScaleFnt, type, fontFile, fontName,
    color_b, sourceName, libName, skewValue, particleType, scaleValue, offset_r, offset_b,
    instanceName, color_r, blend, alpha, insetRect,
    kCount
};

struct Attribute {
    const char* name;
    Encoding encoding;
};

// By number.
extern const Attribute kAttributes[kCount];

// Bytes a value of the encoding takes.
inline int encodedSize(Encoding e) {
    switch (e) {
        case kPoint: return 8;
        case kRect: return 16;
        default: return 4;
    }
}

// The number of a name, or -1.
int numberOf(const char* name);

}  // namespace binaryattr
}  // namespace tavrin
