/*
 * Plugs the control classes into the movie clips' element registry. The installer hands over
 * functions that turn text element descriptions into nodes and button symbols into buttons, along
 * with type checks for the typed look-ups. The registry picks a maker by element kind, and the
 * number functions depend on that, as they downcast the description without a check. Makers return
 * null when a node cannot be built.
 */
#include "controls/ControlsElementMakers.h"

#include <cstdlib>

#include "controls/button/TvBaseButton.h"
#include "controls/input/TvInputTextNode.h"
#include "controls/number/TvNumberTextNode.h"
#include "controls/richtext/TvTextNode.h"
#include "movieclip/elements/TvElementRegistry.h"
#include "movieclip/info/TvMovieClipElementKinds.h"

namespace tavrin {

namespace {

engine::Node* makeTextNode(const TvMovieClipTextElementInfo& info, float hd) {
    // The node is built at the size multiplied by `hd`, then its content size goes back to the
    // unscaled one. For a 100 by 20 element at `hd` 2 it is made at 200 by 40 and laid out as 100
    // by 20.
    const engine::Size size = info.size * hd;
    TvTextNode* node = TvTextNode::node("", size, info.alignmentType, info.fontName, info.fontSize);
    if (!node) return nullptr;
    node->setContentSize(info.size);
    node->setAnchorPoint(engine::Point(0, 0));
    node->setFontFillColor(info.textColor);
    if (info.strokeSize > 0) node->enableStroke(info.strokeColor, static_cast<float>(info.strokeSize));
    node->setIsTouchEnable(false);
    node->setIsTouchChildren(false);
    return node;
}

engine::Node* makeNumberNode(const TvMovieClipTextElementInfo& base, float hd) {
    const auto& info = static_cast<const TvMovieClipNumberTextElementInfo&>(base);
    const engine::Size size = info.size * hd;
    // Text that does not start with a number gives 0. The font scale is divided by `hd` to offset
    // the enlarged size: 1 at `hd` 2 becomes 0.5. An `hd` of 0 passes 0 rather than dividing by
    // it.
    TvNumberTextNode* node = TvNumberTextNode::node(std::strtof(info.text.c_str(), nullptr), size, info.alignmentType,
                                                    info.fontFile, info.fontSize, hd != 0 ? info.fontScale / hd : 0);
    if (!node) return nullptr;
    node->setAnchorPoint(engine::Point(0, 0));
    // The colour (1, 1, 1) is taken as none given, and the node keeps the colour it has.
    if (!(info.textColor == engine::Color3B(1, 1, 1))) node->setColor(info.textColor);
    node->setIsTouchEnable(false);
    node->setIsTouchChildren(false);
    return node;
}

void afterNumberUpdate(engine::Node* n, const TvMovieClipTextElementInfo& base) {
    const auto& info = static_cast<const TvMovieClipNumberTextElementInfo&>(base);
    auto* node = static_cast<TvNumberTextNode*>(n);
    // A non-zero font scale was already given to the node when it was made, so the node's own
    // scale goes back to 1.
    if (info.fontScale != 0) node->setScale(1);
    node->setTheNum(std::strtof(info.text.c_str(), nullptr), -1);
    // Aligned last, once the new number is in place.
    node->updateAlign();
}

// Buttons by id or name; null when the symbol cannot be built.
template <class S>
TvMovieClip* makeButton(S symbol) {
    auto* button = new TvBaseButton(symbol);
    if (!button->init()) {
        // Not autoreleased yet, so the reference from `new` is given back here.
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

engine::Node* makeInputNode(const TvMovieClipTextElementInfo& info, float hd) {
    TvInputTextNode* node =
        TvInputTextNode::node(info.text, info.size * hd, info.alignmentType, info.fontName, info.fontSize);
    if (!node) return nullptr;
    // Unlike the two makers above, this one leaves touch alone, as an input field has to receive
    // it.
    node->setAnchorPoint(engine::Point(0, 0));
    node->setColor(info.textColor);
    return node;
}

}  // namespace

void installControlsElementMakers() {
    TvElementRegistry::setTextNodeMaker(kElementText, makeTextNode);
    // Only number text registers a second function, the one that reapplies the element's data to
    // an existing node.
    TvElementRegistry::setTextNodeMaker(kElementNumberText, makeNumberNode, afterNumberUpdate);
    TvElementRegistry::setTextNodeMaker(kElementInputText, makeInputNode);
    TvElementRegistry::setButtonMaker([](int symbolId) { return makeButton(symbolId); });
    TvElementRegistry::setButtonByNameMaker([](const std::string& name) { return makeButton(name); });
    TvElementRegistry::setNodeKindCheck(TvElementRegistry::kButton, [](const engine::Node* n) {
        return dynamic_cast<const TvBaseButton*>(n) != nullptr;
    });
    TvElementRegistry::setNodeKindCheck(TvElementRegistry::kText, [](const engine::Node* n) {
        return dynamic_cast<const TvTextNode*>(n) != nullptr;
    });
    // Tests for the base number class, so number nodes of its other subclasses match as well.
    TvElementRegistry::setNodeKindCheck(TvElementRegistry::kNumberText, [](const engine::Node* n) {
        return dynamic_cast<const TvBaseNumberTextNode*>(n) != nullptr;
    });
    TvElementRegistry::setNodeKindCheck(TvElementRegistry::kInputText, [](const engine::Node* n) {
        return dynamic_cast<const TvInputTextNode*>(n) != nullptr;
    });
}

}  // namespace tavrin
