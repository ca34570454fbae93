/*
 * Declares a layer that draws its content rectangle in a single colour, with helpers that resize
 * it through the content size.
 */
#pragma once
// A layer filled with one colour (its opacity is the colour's alpha).

#include "engine/nodes/Layer.h"
#include "engine/renderer/BlendFunc.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();  // transparent, the window's size
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    CORVEL_SCRIPT_OBJECT("LayerColor", Layer);

    // The overload without a size forwards to this one, so an override here takes effect for both.
    virtual bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    // Reads the current size first so that the height stays as it was.
    void changeWidth(float w) { setContentSize(Size(w, getContentSize().height)); }
    void changeHeight(float h) { setContentSize(Size(getContentSize().width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void draw(RenderContext* context, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;
    // Straight alpha, because draw() passes the colour without multiplying it by its opacity.
    BlendFunc m_blendFunc = BlendFunc::alphaNonPremultiplied();
};

}  // namespace engine
