/*
 * Lays out a list of runs (text, numbers, images) as child nodes in lines inside a box. The add
 * methods just append to the run list; parseAndDisplay walks it, obtains a node for each piece,
 * places it at a cursor that moves right and then down, and finally attaches the nodes as
 * children. A line is aligned vertically once its height is known, when it ends or after the last
 * run. Runs added later show up after another parseAndDisplay, which rebuilds the layout from the
 * whole list.
 */
#include "controls/richtext/TvRichTextNode.h"

#include <algorithm>
#include <cstdlib>

#include "controls/number/TvNumberTextNode.h"
#include "controls/richtext/FontWidthCache.h"
#include "controls/richtext/RichTextImages.h"
#include "controls/richtext/TvTextNode.h"
#include "engine/base/Log.h"
#include "engine/containers/Array.h"
#include "engine/containers/Dictionary.h"
#include "engine/containers/Number.h"
#include "engine/containers/String.h"
#include "engine/text/BMFontConfiguration.h"

namespace tavrin {

const char* const TvRichTextNode::kDefaultNumberFont = "asset/fnt/VuzeVid64.fnt";

namespace {

const char* const kDefaultTextFont = "Courier";

// Bytes of the UTF-8 character at `i`: its lead byte's count, cut at the
// end of the text or at the first byte that does not continue it; a stray
// continuation byte is one character.
size_t utf8CharLength(const std::string& text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (c >= 0xC0) n = c <= 0xDF ? 2 : c <= 0xEF ? 3 : 4;
    // The bytes E6 B1 89 give 3, while E6 B1 at the end of the text gives 2, so the caller never
    // reads past the end.
    size_t len = 1;
    while (len < n && i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
    return len;
}

}  // namespace

TvRichTextNode* TvRichTextNode::create(const engine::Size& box, int verticalAlignment) {
    auto* n = new TvRichTextNode();
    if (!n->initWithSize(box, verticalAlignment)) {
        // The new object starts with one reference, so this release frees it.
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

TvRichTextNode::~TvRichTextNode() = default;

bool TvRichTextNode::initWithSize(const engine::Size& size, int alignment) {
    if (!engine::Node::init()) return false;
    setContentSize(size);
    // Kept apart from the content size, which parseAndDisplay overwrites with the laid-out size; a
    // second layout must start from the original box.
    box = size;
    verticalAlignment = alignment;
    return true;
}

void TvRichTextNode::addTextNodeInfo(const std::string& text, float fontSize, const engine::Color3B& color,
                                     const std::string& fontName) {
    infos.emplace_back(RichNodeTextInfo::create(text, kTvRichTextNormal, fontName.empty() ? kDefaultTextFont : fontName,
                                                fontSize, color));
}

void TvRichTextNode::addNumTextNodeInfo(const std::string& text, float fontSize, const engine::Color3B& color,
                                        const std::string& fontName) {
    infos.emplace_back(RichNodeTextInfo::create(text, kTvRichTextNumber,
                                                fontName.empty() ? kDefaultNumberFont : fontName, fontSize, color));
}

void TvRichTextNode::addImageNodeInfo(const std::string& libName) {
    infos.emplace_back(RichNodeImageInfo::create(libName, kTvRichTextImage));
}

void TvRichTextNode::addImageNode(engine::Node* node) {
    if (node) infos.emplace_back(RichNodeImageInfo::create(node, kTvRichTextImage));
}

// The run itself is stored, so edits made to it later take effect at the next layout. Its type
// must match its concrete class, because the layout casts by type.
void TvRichTextNode::addNodeInfo(BaseRichNodeInfo* info) {
    if (info) infos.emplace_back(info);
}

void TvRichTextNode::setRichTextAttributes(const RichTextAttributes& a) {
    attributes = a;
    // Nothing changes until the next addAttributedText, and runs already added keep their look.
    // Setting twice before that keeps just the second set.
    attributesPending = true;
}

void TvRichTextNode::setRichTextAttributes(engine::Dictionary* d) {
    RichTextAttributes a;
    if (d) {
        if (auto* size = d->objectForKey<engine::Number>("FontSize")) a.fontSize = size->floatValue();
        if (auto* name = d->objectForKey<engine::String>("FontName")) a.fontName = name->getCString();
        auto* color = d->objectForKey<engine::Array>("Color");
        // Shorter arrays leave the colour unset, while an entry that is not a number counts as 0.
        if (color && color->count() >= 3) {
            auto channel = [&](size_t i) {
                auto* n = dynamic_cast<engine::Number*>(color->objectAtIndex(i));
                return engine::colorByte(n ? n->doubleValue() : 0);
            };
            a.color = engine::Color3B(channel(0), channel(1), channel(2));
        }
    }
    setRichTextAttributes(a);
}

// Copies the fields that are present into the defaults and leaves the others. After FontSize 20, a
// later set holding just a Color still gives size 20.
void TvRichTextNode::assignRichTextAttributes() {
    if (!attributesPending) return;
    attributesPending = false;
    if (attributes.fontSize) defaultFontSize = *attributes.fontSize;
    if (attributes.fontName) defaultFontName = *attributes.fontName;
    if (attributes.color) defaultColor = *attributes.color;
}

void TvRichTextNode::addAttributedText(const std::string& text) {
    assignRichTextAttributes();
    addTextNodeInfo(text, defaultFontSize, defaultColor, defaultFontName);
}

float TvRichTextNode::getWidthByKeyFromFontCache(const std::string& fontName, float fontSize, bool cjk) {
    // The namespace qualifier picks the free function; without it this method would call itself.
    return tavrin::getWidthByKeyFromFontCache(fontName, fontSize, cjk);
}

engine::Rect TvRichTextNode::getBoundRect(bool) const { return engine::Rect(getPosition(), getContentSize()); }

// Makes the node for one piece and stores it in subNodes, which keeps it alive until display
// attaches it. A piece whose node cannot be made is logged and takes no room in the line.
engine::Node* TvRichTextNode::createSubNode(const std::string& text, BaseRichNodeInfo* info) {
    engine::Node* node = nullptr;
    if (info->type == kTvRichTextNormal || info->type == kTvRichTextSpecial) {
        auto* t = static_cast<RichNodeTextInfo*>(info);
        TvTextNode* label = TvTextNode::node(text, engine::Size(), 11, t->fontName, t->fontSize);
        if (label) label->setFontFillColor(t->color);
        node = label;
    } else if (info->type == kTvRichTextNumber) {
        auto* t = static_cast<RichNodeTextInfo*>(info);
        // The font's own size: half the line height its file gives.
        engine::BMFontConfiguration* font = engine::BMFontConfiguration::create(t->fontName);
        // The text is read as a number up to the first character that does not fit, and as 0 if
        // none does. With a common height of 40 the design size is 20, so a font size of 30 draws
        // at 1.5 times.
        TvNumberTextNode* number =
            font ? TvNumberTextNode::node(std::strtof(text.c_str(), nullptr), engine::Size(), 11, t->fontName,
                                          t->fontSize, font->getCommonHeight() / 2)
                 : nullptr;
        if (number) {
            number->setScale(1);
            number->setColor(t->color);
            number->updateAlign();
        }
        node = number;
    } else if (info->type == kTvRichTextImage) {
        node = createRichTextImage(static_cast<RichNodeImageInfo*>(info)->libName);
    }
    if (!node) {
        const std::string what = info->type == kTvRichTextImage ? static_cast<RichNodeImageInfo*>(info)->libName
                                                                : static_cast<RichNodeTextInfo*>(info)->fontName;
        engine::log("TvRichTextNode: run of type %d skipped: cannot make its node (%s)", info->type, what.c_str());
        return nullptr;
    }
    subNodes.emplace_back(node);
    return node;
}

void TvRichTextNode::placeText(const std::string& text, BaseRichNodeInfo* info, bool forceLineEnd) {
    if (engine::Node* node = createSubNode(text, info)) adjustSubNodePos(node, forceLineEnd);
}

void TvRichTextNode::adjustSubNodePos(engine::Node* node, bool forceLineEnd) {
    // With the anchor at the bottom-left, the position set below is the node's lower left corner.
    node->setAnchorPoint(engine::Point(0, 0));
    const engine::Size size = node->getBoundingBox().size;
    lineHeight = std::max(lineHeight, size.height);
    lineNodes.push_back(node);
    // The x is final, but the y is provisional: a taller node may still join the line, and
    // updateNodeVerticalAlign then sets it from the full height.
    node->setPosition(engine::Point(cursor.x, cursor.y - lineHeight));
    // The width is tested after placing, so a node that crosses the edge stays on this line and
    // the next one starts a new line. In a box 100 wide, a node 30 wide at x 80 stays there and
    // ends the line.
    if (forceLineEnd || (cursor.x + size.width > box.width && box.width > 0 && !isWholeStrRendering)) {
        endLine();
    } else {
        cursor.x += size.width;
    }
}

void TvRichTextNode::endLine() {
    // Alignment has to come first, since it needs the nodes, top and height that the following
    // lines reset.
    updateNodeVerticalAlign(lineNodes, engine::Rect(0, cursor.y, box.width, lineHeight));
    lineNodes.clear();
    cursor.x = 0;
    cursor.y -= lineHeight;
    lineHeight = 0;
    ++m_nLineCount;
}

// lineRect's origin is the line's top-left; each node is placed by the
// room it leaves in the line's height.
void TvRichTextNode::updateNodeVerticalAlign(const std::vector<engine::Node*>& nodes, const engine::Rect& lineRect) {
    for (engine::Node* node : nodes) {
        const float h = node->getBoundingBox().size.height;
        const float spare = lineRect.size.height - h;
        float y = lineRect.origin.y - h;
        if (verticalAlignment == 1) y -= spare / 2;
        else if (verticalAlignment == 2) y -= spare;
        node->setPosition(engine::Point(node->getPosition().x, y));
    }
}

// Breaks the run between characters, not words, and makes each piece its own label. Estimated
// widths just choose the break points; the cursor then advances by the real width of the label.
void TvRichTextNode::wrapPlainRun(RichNodeTextInfo* info) {
    const std::string& text = info->text;
    const float latin = getWidthByKeyFromFontCache(info->fontName, info->fontSize, false);
    const float cjk = getWidthByKeyFromFontCache(info->fontName, info->fontSize, true);
    std::string line;
    float w = 0;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        float charWidth = latin;
        // Every character outside ASCII counts as one ideograph wide, accented Latin letters
        // included.
        if (c >= 0x80) {
            length = utf8CharLength(text, i);
            charWidth = cjk;
        } else if (c == '\n') {
            // The newline is consumed here and goes into no label.
            ++i;
            placeText(line, info, true);
            line.clear();
            w = 0;
            continue;
        }
        // Reaching the edge exactly also breaks: with letters 10 wide in a box of 100, a fresh
        // line takes nine. The test for an empty line guarantees progress, as a box narrower than
        // one character still gets one per piece.
        if (cursor.x + w + charWidth >= box.width && !line.empty()) {
            placeText(line, info, true);
            line.clear();
            w = 0;
            continue;  // the same character again, on the new line
        }
        w += charWidth;
        // Appending the whole sequence keeps a multi-byte character from being split between two
        // labels.
        line.append(text, i, length);
        i += length;
    }
    // The line is left open so that the next run can continue beside this text.
    placeText(line, info, false);
}

void TvRichTextNode::parseAndDisplay() {
    // A second layout replaces the first.
    for (const auto& node : subNodes)
        if (node->getParent() == this) removeChild(node.get(), true);
    // The runs in infos stay, so the same content is laid out again from the start.
    subNodes.clear();
    lineNodes.clear();
    m_nLineCount = 0;
    // The y axis points up, so layout starts at the top of the box and the cursor's y falls with
    // each line. A box of height 0 starts at 0 and goes negative, which is corrected at the end.
    cursor = engine::Point(0, box.height);
    lineHeight = 0;
    for (const auto& infoRef : infos) {
        BaseRichNodeInfo* info = infoRef.get();
        switch (info->type) {
            case kTvRichTextNormal:
                // A width of 0 means no wrapping: the run falls through and is placed as one
                // piece, like special text.
                if (!isWholeStrRendering && box.width != 0) {
                    wrapPlainRun(static_cast<RichNodeTextInfo*>(info));
                    break;
                }
                [[fallthrough]];
            case kTvRichTextSpecial:
            case kTvRichTextNumber:
                placeText(static_cast<RichNodeTextInfo*>(info)->text, info, false);
                break;
            case kTvRichTextImage: {
                auto* image = static_cast<RichNodeImageInfo*>(info);
                if (engine::Node* given = image->getImageNode()) {
                    // A node can have one parent at a time, so one that belongs elsewhere is left
                    // where it is.
                    if (given->getParent() && given->getParent() != this) {
                        engine::log("TvRichTextNode: image run skipped: its node has another parent");
                        break;
                    }
                    // A given node bypasses createSubNode, so it is recorded here for display to
                    // attach.
                    subNodes.emplace_back(given);
                    adjustSubNodePos(given, false);
                } else {
                    placeText(std::string(), info, false);
                }
                break;
            }
            default:
                break;
        }
    }
    // The last line usually has not gone through endLine, so its nodes are aligned and counted
    // here.
    updateNodeVerticalAlign(lineNodes, engine::Rect(0, cursor.y, box.width, lineHeight));
    if (!lineNodes.empty()) ++m_nLineCount;
    lineNodes.clear();
    // With width 0 no line is ended, so the cursor's x is the total width of the single line.
    engine::Size content(box.width != 0 ? box.width : cursor.x, box.height);
    if (box.height == 0) {
        // After two finished lines of 20 the cursor is at -40; an open line of 15 makes the height
        // 55. Moving every node up by 55 brings the lowest edge from -55 to 0.
        content.height = lineHeight - cursor.y;
        for (const auto& node : subNodes) {
            const engine::Point p = node->getPosition();
            node->setPosition(engine::Point(p.x, p.y + content.height));
        }
    }
    setContentSize(content);
    display();
}

void TvRichTextNode::display() {
    // Nodes are attached in run order, after the layout has fixed their positions.
    for (const auto& node : subNodes) addChild(node.get());
}

}  // namespace tavrin
