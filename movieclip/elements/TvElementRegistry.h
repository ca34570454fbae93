#pragma once
// Element kinds and factory products whose nodes belong to higher modules
// (text nodes, buttons, table view cells). Those modules register makers
// here at start-up; movie clips then build them without knowing their
// classes. Unregistered kinds: text kinds make no element (logged once a
// kind), a button element shows a stopped movie clip of its symbol, and
// the factory's button and cell functions return null.

#include <functional>
#include <string>

#include "engine/nodes/Node.h"
#include "movieclip/info/TvMovieClipTextElementInfo.h"

namespace tavrin {

class TvMovieClip;

class TvElementRegistry {
public:
    // Makes the node of a text element (kinds 4, 9, 10). `hdFactor` is 1 or
    // 0.5 (see TvMovieClipElement::hdFactor). What each maker does:
    //  kind 4: size = info.size x hdFactor; a TvTextNode with empty text,
    //    that size, info.alignmentType, fontName, fontSize; content size =
    //    info.size; anchor (0, 0); fill colour = textColor; a stroke of
    //    strokeColor and strokeSize when strokeSize > 0; touch-enable and
    //    touch-children off.
    //  kind 9: size = info.size x hdFactor; a TvNumberTextNode with that
    //    size, alignment, fontFile, fontSize and fontScale / hdFactor;
    //    text = info.text; anchor (0, 0); colour = textColor unless it is
    //    (1, 1, 1); touch off.
    //  kind 10: size = info.size x hdFactor; a TvInputTextNode with
    //    info.text, that size, alignment, fontName, fontSize; anchor
    //    (0, 0); colour = textColor.
    // Returns the node (autoreleased) or null when it cannot be made.
    using TextNodeMaker = std::function<engine::Node*(const TvMovieClipTextElementInfo& info, float hdFactor)>;
    // Run after the element applied its info (kind 9: scale back to 1 when
    // fontScale is not 0, set the text again and refresh). May be empty.
    using AfterUpdateHook = std::function<void(engine::Node* node, const TvMovieClipTextElementInfo& info)>;
    // A TvBaseButton for a symbol id, initialised; null when init fails.
    // Autoreleased.
    using ButtonMaker = std::function<TvMovieClip*(int symbolId)>;
    // The factory's getButtonByName / getTableViewCellByName.
    using NamedClipMaker = std::function<TvMovieClip*(const std::string& symbolName)>;
    // Whether a node is of a class of a higher module.
    using NodeKindCheck = std::function<bool(const engine::Node* node)>;

    static void setTextNodeMaker(int kind, TextNodeMaker maker, AfterUpdateHook afterUpdate = nullptr);
    static const TextNodeMaker* textNodeMaker(int kind);
    static const AfterUpdateHook* afterUpdateHook(int kind);

    static void setButtonMaker(ButtonMaker maker);
    static const ButtonMaker& buttonMaker();
    static void setButtonByNameMaker(NamedClipMaker maker);
    static const NamedClipMaker& buttonByNameMaker();
    static void setTableViewCellByNameMaker(NamedClipMaker maker);
    static const NamedClipMaker& tableViewCellByNameMaker();

    // Node kinds for the typed child look-ups.
    enum NodeKind { kButton, kText, kNumberText, kInputText, kNodeKindCount };
    static void setNodeKindCheck(NodeKind kind, NodeKindCheck check);
    // False while no check is registered.
    static bool isNodeOfKind(NodeKind kind, const engine::Node* node);

    // Forgets every maker (tests).
    static void clear();
};

}  // namespace tavrin
