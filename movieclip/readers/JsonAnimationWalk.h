#pragma once
// Walks a parsed JSON animation file in file order and hands what it finds
// to a visitor: the one reading of the JSON form, shared by the reader and
// the converter. Member names go through the small-key map; symbol names
// and the decimal indexes of layers, key frames and elements do not.
// Counts never drive a loop: the members named by indexes below the count
// are taken, in index order, the first member of an index winning.

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "movieclip/readers/RawElement.h"

namespace tavrin {

// The file is not a well-formed animation file.
struct JsonAnimationMalformed {
    std::string reason;
};

class JsonAnimationVisitor {
public:
    virtual ~JsonAnimationVisitor() = default;
    virtual void pixelRate(float rate) = 0;
    // False skips the symbol (it is not read or checked).
    virtual bool beginSymbol(std::string_view name) = 0;
    // A single-frame symbol reports frame count 1, rate 60 and one layer of
    // one frame whose key frame starts at 0.
    virtual void symbolTimeline(int frameCount, int frameRate, bool singleFrame) = 0;
    virtual void layer(int frameCount) = 0;
    virtual void keyFrame(int startFrame, int motionEndFrameIndex) = 0;
    // Attributes that are absent or of the wrong type are not marked.
    virtual void element(const RawElement& raw) = 0;
    virtual void endSymbol() = 0;
};

// Throws JsonAnimationMalformed for a top level that is not an object, a
// symbol or element that is not an object, and an element without a string
// "libName" or a well-formed "position".
void walkJsonAnimation(const rapidjson::Value& root, JsonAnimationVisitor& visitor);

}  // namespace tavrin
