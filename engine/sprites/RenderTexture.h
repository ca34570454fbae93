#pragma once
// An offscreen target: begin (optionally clearing), visit nodes into it,
// end. Its texture can be drawn by its sprite (flipped, since GL rows run
// bottom-up) or saved as a PNG.

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/renderer/GL.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

#include <memory>
#include <string>

namespace engine {

class RenderContext;

class RenderTexture : public Node {
public:
    // Size in points (pixels = points × the content scale factor).
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888);
    ~RenderTexture() override;
    CORVEL_SCRIPT_OBJECT("RenderTexture", Node);

    bool initWithWidthAndHeight(int width, int height, PixelFormat format);

    // Starts drawing into the texture. Nodes visited with context() until
    // end() land in it, the texture's bottom-left being (0, 0).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // The render context to visit nodes with between begin and end.
    RenderContext* context();

    Texture2D* getTexture() const { return m_texture.get(); }
    Sprite* getSprite() const { return m_sprite.get(); }

    // The texture's pixels, top row first.
    RefPtr<Image> newImage();
    bool saveToFile(const std::string& path);

    void visit(RenderContext* context, const AffineTransform& parentToWorld) override;

private:
    RenderTexture() = default;
    bool ensureFramebuffer();

    RefPtr<Texture2D> m_texture;
    RefPtr<Sprite> m_sprite;
    GLuint m_fbo = 0;
    GLuint m_fboTexture = 0;  // texture name the framebuffer was made for
    int m_pixelsW = 0, m_pixelsH = 0;
    RenderContext* m_active = nullptr;
    std::unique_ptr<RenderContext> m_ownContext;  // when no frame is in progress
};

}  // namespace engine
