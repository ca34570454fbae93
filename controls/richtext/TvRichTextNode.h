#pragma once
// Rich text: runs of plain text, unbroken text, numbers in a bitmap font
// and images, laid out into lines inside a box by parseAndDisplay. Plain
// text wraps at the box width by estimated character widths (a Latin or a
// CJK width per character, see FontWidthCache.h); a run that does not fit
// ends its line, and the next run starts a new one. Lines are aligned
// inside their height: 0 top, 1 centre, 2 bottom (the default).
//
// A box of width 0 never wraps and is as wide as its line; a box of height
// 0 is as high as its lines, the last line on y = 0.
//
//   local rich = TvRichTextNode:create(CCSizeMake(300, 0), 2)
//   rich:setRichTextAttributes({ FontSize = 18, FontName = 'Arial', Color = {255, 200, 0} })
//   rich:addAttributedText('Gold: ')
//   rich:addNumTextNodeInfo('1250', 20, ccc3(255, 255, 255))
//   rich:addImageNodeInfo('icon_gold')
//   rich:parseAndDisplay()

#include <optional>
#include <string>
#include <vector>

#include "controls/richtext/RichNodeInfo.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

namespace engine {
class Dictionary;
}

namespace tavrin {

// Defaults set by setRichTextAttributes (absent ones stay as they are).
struct RichTextAttributes {
    std::optional<float> fontSize;
    std::optional<std::string> fontName;
    std::optional<engine::Color3B> color;
};

class TvRichTextNode : public engine::Node {
public:
    // verticalAlignment: 0 top, 1 centre, 2 bottom.
    static TvRichTextNode* create(const engine::Size& box, int verticalAlignment = 2);
    ~TvRichTextNode() override;
    CORVEL_SCRIPT_OBJECT("TvRichTextNode", engine::Node);

    bool initWithSize(const engine::Size& box, int verticalAlignment);

    // An empty font name means "Courier" for text, the default number
    // font ("asset/fnt/VuzeVid64.fnt") for numbers.
    void addTextNodeInfo(const std::string& text, float fontSize, const engine::Color3B& color,
                         const std::string& fontName = std::string());
    void addNumTextNodeInfo(const std::string& text, float fontSize, const engine::Color3B& color,
                            const std::string& fontName = std::string());
    void addImageNodeInfo(const std::string& libName);
    void addImageNode(engine::Node* node);
    // Any run description (a special text run, for example).
    void addNodeInfo(BaseRichNodeInfo* info);

    // Kept until the next addAttributedText, which applies them first.
    void setRichTextAttributes(const RichTextAttributes& attributes);
    // "FontSize" (Number), "FontName" (String), "Color" (Array of three
    // Numbers, each clamped to 0..255).
    void setRichTextAttributes(engine::Dictionary* attributes);
    void addAttributedText(const std::string& text);

    // Lays out every run (again, replacing an earlier layout), sets the
    // content size and shows the nodes.
    void parseAndDisplay();
    // Adds the laid-out nodes as children, in order.
    virtual void display();

    // The rectangle at the node's position with its content size.
    engine::Rect getBoundRect(bool visibleOnly = true) const;
    static float getWidthByKeyFromFontCache(const std::string& fontName, float fontSize, bool cjk);
    void setIsWholeStrRendering(bool whole) { isWholeStrRendering = whole; }
    bool getIsWholeStrRendering() const { return isWholeStrRendering; }

    size_t getInfoCount() const { return infos.size(); }
    const std::vector<engine::RefPtr<engine::Node>>& getSubNodes() const { return subNodes; }
    size_t getLineCount() const { return m_nLineCount; }

    static const char* const kDefaultNumberFont;

    float defaultFontSize = 14.0f;
    std::string defaultFontName = "Courier";
    engine::Color3B defaultColor{0, 0, 0};

protected:
    TvRichTextNode() = default;
    void assignRichTextAttributes();
    // The node of a run's text; null (and a log line) when it cannot be made.
    engine::Node* createSubNode(const std::string& text, BaseRichNodeInfo* info);
    void wrapPlainRun(RichNodeTextInfo* info);
    void placeText(const std::string& text, BaseRichNodeInfo* info, bool forceLineEnd);
    void adjustSubNodePos(engine::Node* node, bool forceLineEnd);
    void endLine();
    void updateNodeVerticalAlign(const std::vector<engine::Node*>& nodes, const engine::Rect& lineRect);

    std::vector<engine::RefPtr<BaseRichNodeInfo>> infos;
    std::vector<engine::RefPtr<engine::Node>> subNodes;
    engine::Size box;
    int verticalAlignment = 2;
    bool isWholeStrRendering = false;
    RichTextAttributes attributes;
    bool attributesPending = false;
    engine::Point cursor;
    float lineHeight = 0;
    std::vector<engine::Node*> lineNodes;  // held by subNodes

private:
    size_t m_nLineCount = 0;
};

}  // namespace tavrin
