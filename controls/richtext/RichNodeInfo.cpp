/*
 * Builds autoreleased run descriptions, so a caller that wants to keep one must retain it or hand
 * it to an owner that does.
 */
#include "controls/richtext/RichNodeInfo.h"

namespace tavrin {

RichNodeTextInfo* RichNodeTextInfo::create(const std::string& text, int type, const std::string& fontName,
                                           float fontSize, const engine::Color3B& color) {
    auto* info = new RichNodeTextInfo();
    info->type = type;
    info->text = text;
    info->fontName = fontName;
    info->fontSize = fontSize;
    info->color = color;
    info->autorelease();
    return info;
}

RichNodeImageInfo* RichNodeImageInfo::create(const std::string& libName, int type) {
    auto* info = new RichNodeImageInfo();
    info->type = type;
    info->libName = libName;
    info->autorelease();
    return info;
}

RichNodeImageInfo* RichNodeImageInfo::create(engine::Node* node, int type) {
    auto* info = new RichNodeImageInfo();
    info->type = type;
    // libName stays empty for this kind of run; the layout tests imageNode first and uses libName
    // when it is null.
    info->imageNode = node;
    info->autorelease();
    return info;
}

}  // namespace tavrin
