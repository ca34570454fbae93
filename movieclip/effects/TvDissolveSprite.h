#pragma once
// A sprite that dissolves: texels whose red channel is below the threshold
// are not drawn, so raising it from 0 to 1 erases the picture, darker reds
// first. The program lives in the shader cache (rebuilt with it after a
// lost context).

#include "engine/sprites/Sprite.h"

namespace tavrin {

class TvDissolveSprite : public engine::Sprite {
public:
    CORVEL_SCRIPT_OBJECT("TvDissolveSprite", engine::Sprite);

    static TvDissolveSprite* create();
    static TvDissolveSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);
    // Null for a null frame.
    static TvDissolveSprite* createWithSpriteFrame(engine::SpriteFrame* frame);

    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    void setDissolve(float threshold) { m_fDissolve = threshold; }
    float getDissolve() const { return m_fDissolve; }
    void draw(engine::RenderContext* context, const engine::AffineTransform& nodeToWorld) override;

    // Key of the program in the shader cache.
    static const char* const kProgramKey;
    // The program, built and cached on first use; null without GL.
    static engine::GLProgram* dissolveProgram();

private:
    TvDissolveSprite() = default;
    float m_fDissolve = 0;
};

}  // namespace tavrin
