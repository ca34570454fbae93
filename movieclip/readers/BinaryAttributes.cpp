/*
 * Holds the table that gives an attribute number its name and encoding, and the reverse search
 * from name to number. The JSON walk builds its key map from the table, and the binary reader
 * takes value sizes and decoding from it.
 */
#include "movieclip/readers/BinaryAttributes.h"

#include <cstring>

namespace tavrin {
namespace binaryattr {

// Row order must match the Number enum, since rows are found by indexing with the number: rotation
// is 4, so kAttributes[4] must be the rotation row.
const Attribute kAttributes[kCount] = {
    {"anchorPoint", kPoint},      {"color_g", kInt},          {"transformValue", kPoint},
    {"particle", kString},        {"rotation", kFloat},       {"rect", kRect},
    {"offset_g", kInt},           {"position", kPoint},       {"depth", kInt},
    {"strokeRed", kInt},          {"fontSize", kFloat},       {"strokeBlue", kInt},
    {"alignmentType", kInt},      {"transformationPoint", kPoint}, {"strokeGreen", kInt},
    {"textRed", kInt},            {"textGrain", kInt},        {"textOriginContext", kString},
    {"strokeSize", kInt},         {"textBlue", kInt},         {"fnt", kString},
    {"isScaleFnt", kFloat},       {"type", kInt},             {"fontFile", kString},
    {"fontName", kString},        {"color_b", kInt},          {"sourceName", kString},
    {"libName", kString},         {"skewValue", kPoint},      {"particleType", kInt},
    {"scaleValue", kPoint},       {"offset_r", kInt},         {"offset_b", kInt},
    {"instanceName", kString},    {"color_r", kInt},          {"blend", kInt},
    {"alpha", kFloat},            {"insetRect", kRect},
};

int numberOf(const char* name) {
    for (int i = 0; i < kCount; ++i) {
        if (std::strcmp(kAttributes[i].name, name) == 0) return i;
    }
    return -1;
}

}  // namespace binaryattr
}  // namespace tavrin
