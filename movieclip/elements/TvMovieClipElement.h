#pragma once
// The live counterpart of one element info inside a simple sprite: it owns
// the display node and applies an info, or a blend of two infos (a tween),
// to it. Sprites make elements with createElementByInfo, cache them by
// symbol name and reuse them from frame to frame.

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "movieclip/info/TvMovieClipElementInfo.h"

namespace engine {
class ParticleSystemQuad;
class Scale9Sprite;
class Sprite;
}  // namespace engine

namespace tavrin {

class TvMovieClipElement : public engine::Ref {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipElement", engine::Ref);

    // The element for `info`'s kind with the info set and its node made;
    // null for kinds that show nothing (0, unknown codes, and text kinds
    // while no maker is registered). Autoreleased. An element whose node
    // could not be made is returned without a node.
    static TvMovieClipElement* createElementByInfo(TvMovieClipElementInfo* info);

    // Applies the current info to the node.
    virtual void updateByInfo();
    // Applies the blend of `info` and `toInfo` at `offset` frames of
    // `duration`.
    virtual void updateByMotionInfo(TvMovieClipElementInfo* info, TvMovieClipElementInfo* toInfo, int offset,
                                    int duration);
    // Makes the node; false (no node) when it cannot be made.
    virtual bool createSelf();
    virtual void setPInfo(TvMovieClipElementInfo* info) { m_pInfo = info; }
    // Called before an element that was off stage is shown again.
    virtual void doRest() {}
    // Called when a frame no longer shows the element.
    virtual void removeFromStage() {}

    TvMovieClipElementInfo* getPInfo() const { return m_pInfo; }
    engine::Node* getNode() const { return m_pNode.get(); }

    // Copied from the owning sprite while its stretch is on.
    float m_fStretchX = 1;
    float m_fStretchY = 1;

    // ---- Hooks installed by the factory's init -------------------------
    // Bitmap display for a frame name (placeholder for unknown frames).
    using BitmapFunc = std::function<engine::Sprite*(const std::string& frame)>;
    // Scale-9 sprite for a frame name.
    using Scale9Func = std::function<engine::Scale9Sprite*(const std::string& frame)>;
    // Particle system for a file name and particle type; null on failure.
    using ParticleFunc = std::function<engine::ParticleSystemQuad*(const std::string& file, int type)>;
    // Whether HD resources are in use (the HD factor is 1, else 0.5).
    using HDResourceFunc = std::function<bool()>;
    static BitmapFunc createBitmapFunc;
    static Scale9Func createScale9Func;
    static ParticleFunc createParticleFunc;
    static HDResourceFunc isUseHDResourceFunc;
    static float hdFactor();

protected:
    TvMovieClipElement() = default;
    void setNode(engine::Node* node) { m_pNode = node; }
    // The stretched position of `p`.
    engine::Point stretched(const engine::Point& p) const;

    TvMovieClipElementInfo* m_pInfo = nullptr;  // not owned
    engine::RefPtr<engine::Node> m_pNode;
};

// Opacity byte of an alpha fraction, clamped to 0..255.
uint8_t opacityByteOfAlpha(double alpha);

}  // namespace tavrin
