#pragma once
// The runs a rich text node lays out, in the order they were added:
// plain text (wrapped at the box width), special text (one unbroken
// piece), a number in a bitmap font, and an image (a given node, or a
// sprite made from a movie clip library name).

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/nodes/Node.h"

namespace tavrin {

enum RichTextType {
    kTvRichTextNormal = 0,
    kTvRichTextSpecial = 1,
    kTvRichTextNumber = 2,
    kTvRichTextImage = 3,
};

class BaseRichNodeInfo : public engine::Ref {
public:
    CORVEL_SCRIPT_OBJECT("BaseRichNodeInfo", engine::Ref);
    int getType() const { return type; }
    int type = kTvRichTextNormal;

protected:
    BaseRichNodeInfo() = default;
};

class RichNodeTextInfo : public BaseRichNodeInfo {
public:
    static RichNodeTextInfo* create(const std::string& text, int type, const std::string& fontName, float fontSize,
                                    const engine::Color3B& color);
    CORVEL_SCRIPT_OBJECT("RichNodeTextInfo", BaseRichNodeInfo);

    std::string text;
    std::string fontName;
    float fontSize = 14;
    engine::Color3B color{0, 0, 0};

private:
    RichNodeTextInfo() = default;
};

class RichNodeImageInfo : public BaseRichNodeInfo {
public:
    static RichNodeImageInfo* create(const std::string& libName, int type);
    // The node is kept (counted) until the run is dropped.
    static RichNodeImageInfo* create(engine::Node* node, int type);
    CORVEL_SCRIPT_OBJECT("RichNodeImageInfo", BaseRichNodeInfo);

    const std::string& getLibName() const { return libName; }
    engine::Node* getImageNode() const { return imageNode.get(); }

    std::string libName;
    engine::RefPtr<engine::Node> imageNode;

private:
    RichNodeImageInfo() = default;
};

}  // namespace tavrin
