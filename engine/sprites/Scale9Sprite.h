#pragma once
// A sprite stretched in nine pieces: the corners keep their size, the
// edges stretch along one axis and the centre along both. The cap insets
// give the centre piece in the frame's picture (points, top-left origin,
// as the picture is shown); a zero rectangle means thirds.

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/RenderContext.h"
#include "engine/textures/SpriteFrame.h"

#include <string>

namespace engine {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    CORVEL_SCRIPT_OBJECT("Scale9Sprite", Node);

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // The size drawn (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return m_contentSize; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void draw(RenderContext* context, const AffineTransform& nodeToWorld) override;

private:
    Scale9Sprite() = default;
    void rebuild();

    RefPtr<SpriteFrame> m_frame;
    Rect m_capInsets;
    Size m_originalSize;
    BlendFunc m_blendFunc = BlendFunc::alphaPremultiplied();
    QuadVertices m_quads[9];
    int m_quadCount = 0;
};

}  // namespace engine
