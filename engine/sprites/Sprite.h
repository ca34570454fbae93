#pragma once
// A textured quad node: a texture rectangle (optionally rotated in its
// sheet), trimmed-frame offsets, flips, vertex colour and opacity, a blend
// function and a program. Drawn as one quad (a triangle strip; runs of
// sprites sharing program, texture, blend function and uniforms are drawn
// together by the render context).

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/RenderContext.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();  // no texture: draws nothing until given one
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    ~Sprite() override;
    CORVEL_SCRIPT_OBJECT("Sprite", Node);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithTexture(Texture2D* texture);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // ---- Texture and rectangle ----------------------------------------
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    // `rect` in points; `untrimmedSize` becomes the content size.
    void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Trimmed frames: the picture's offset from the centre of the original.
    const Point& getOffsetPosition() const { return m_offsetPosition; }

    virtual void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A frame describing what is shown now.
    SpriteFrame* displayFrame() const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }
    void setFlippedX(bool f) { setFlipX(f); }
    void setFlippedY(bool f) { setFlipY(f); }

    // ---- Look --------------------------------------------------------
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    // With premultiplied textures the colour is scaled by the opacity.
    void setOpacityModifyRGB(bool modify) { m_opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }
    // The four corners' colours (bl, br, tl, tr) multiplied into the
    // displayed colour; white by default.
    void setVertexColors(const Color4B& bl, const Color4B& br, const Color4B& tl, const Color4B& tr);

    void setShaderProgram(GLProgram* program) override { m_program = program; }
    GLProgram* getShaderProgram() const override { return m_program.get(); }
    // Uniform values drawn with this sprite (part of the batching key).
    void setUniformValues(std::vector<UniformValue> values) { m_uniforms = std::move(values); }
    const std::vector<UniformValue>& getUniformValues() const { return m_uniforms; }

    // Called at the start of the destructor (loaders that hand out
    // placeholder sprites forget them here).
    void setDestroyCallback(std::function<void(Sprite*)> callback) { m_destroyCallback = std::move(callback); }

    void draw(RenderContext* context, const AffineTransform& nodeToWorld) override;

    // ---- Look extensions (SpriteLook.cpp) ------------------------------
    // Blend function from the blend mode and the texture's premultiplied
    // alpha; recomputed when the cascaded mode changes.
    void updateBlendMode() override;
    virtual void updateBlendFunc();
    int getAppliedBlendMode() const { return m_appliedBlendMode; }
    GLProgram* getCustomShaderProgram() override;
    // Gives the sprite the blur program (once; false does nothing).
    void setBlur(bool blur);
    bool isBlurred() const { return m_bBlurred; }
    // Fades towards one edge: 0 top, 1 bottom (texture t), 2 left, 3 right
    // (texture s); percent 0 means 0.3.
    void setTransparency(int direction, float percent);
    int getTransparencyDirection() const { return m_nTransparencyDirection; }
    float getTransparencyPercent() const { return m_fTransparencyPercent; }
    // For nodes that draw their own quads of `texture` (scale-9 sprites,
    // bitmap-font labels): the look pass's substitute program into `state`
    // and its uniforms appended to `uniforms` (which must outlive the draw
    // call); false, nothing changed, when no look applies.
    static bool applyLookToDraw(const Node& node, Texture2D* texture, DrawState& state,
                                std::vector<UniformValue>& uniforms);

    // The quad in the sprite's own space, with texture coordinates and
    // without colours.
    const QuadVertices& getLocalQuad() const { return m_quad; }
    // Fills the texture coordinates of `quad` for a rectangle of the
    // texture in pixels (bl, br, tl, tr as shown).
    static void setQuadTexCoords(QuadVertices& quad, const Texture2D* texture, const Rect& rectInPixels,
                                 bool rotated, bool flipX, bool flipY);
    // The quad's colours for the current displayed colour and opacity.
    Color4B quadColor() const;

protected:
    Sprite() = default;
    void updateQuadPositions();
    void updateQuadTexCoords();
    void updateBlendFuncFromTexture();
    // m_uniforms plus the uniforms of the pass's look mode into `out`;
    // false (out untouched) when the look adds none.
    bool lookUniforms(std::vector<UniformValue>& out);

    RefPtr<Texture2D> m_texture;
    RefPtr<GLProgram> m_program;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_unflippedOffsetFromCenter;
    Point m_offsetPosition;
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::alphaPremultiplied();
    bool m_opacityModifyRGB = true;
    bool m_hasVertexColors = false;
    Color4B m_vertexColors[4];
    QuadVertices m_quad;
    std::vector<UniformValue> m_uniforms;
    std::function<void(Sprite*)> m_destroyCallback;
    int m_appliedBlendMode = kBlendModeNormal;
    bool m_bBlurred = false;
    int m_nTransparencyDirection = -1;
    float m_fTransparencyPercent = 0;
};

}  // namespace engine
