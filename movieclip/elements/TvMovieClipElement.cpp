/*
 * Chooses the element class for an info's kind and writes infos to the element's node.
 * createElementByInfo sets the info and then calls createSelf, in which the subclass makes its
 * node. After that a frame is shown either by updateByInfo, which copies one info, or by
 * updateByMotionInfo, which blends two. Both write the complete look, since a reused node still
 * carries the values of the frame before, and both pass the position through stretched.
 */
#include "movieclip/elements/TvMovieClipElement.h"

#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "movieclip/elements/TvElementRegistry.h"
#include "movieclip/elements/TvMovieClipBitmapElements.h"
#include "movieclip/elements/TvMovieClipParticleElement.h"
#include "movieclip/elements/TvMovieClipPlainElements.h"
#include "movieclip/elements/TvMovieClipSymbolElement.h"
#include "movieclip/elements/TvMovieClipTextElements.h"
#include "movieclip/info/TvMovieClipElementKinds.h"

namespace tavrin {

using engine::Color3B;
using engine::Point;

// These hooks are shared by all elements and empty until installed. The bitmap, scale-9 and
// particle elements test theirs and fail createSelf without it; with no HD hook, hdFactor gives 1.
TvMovieClipElement::BitmapFunc TvMovieClipElement::createBitmapFunc;
TvMovieClipElement::Scale9Func TvMovieClipElement::createScale9Func;
TvMovieClipElement::ParticleFunc TvMovieClipElement::createParticleFunc;
TvMovieClipElement::HDResourceFunc TvMovieClipElement::isUseHDResourceFunc;

namespace {

// Angles and rotations this close to 0 count as 0.
constexpr double kZeroAngle = 1.1920929e-7;
constexpr double kRadiansPerDegree = 0.017453292;

double lerp(double a, double b, double s, double t) { return a * s + b * t; }

// The end angle moved by a full turn when that makes the turn shorter.
double nearTurn(double from, double to) {
    // From 170 to -170 the difference is 340, so the end becomes 190 and the halfway angle is 180,
    // not 0. Only one turn is added or taken off, which is enough for angles within -180..180.
    if (from - to > 180) return to + 360;
    if (from - to < -180) return to - 360;
    return to;
}

double lerpAngle(double a, double b, double s, double t) { return lerp(a, nearTurn(a, b), s, t); }

// The look setters push their value down the node's subtree: most frames
// change nothing, so only changes are set.
void setOpacityIfChanged(engine::Node* n, uint8_t v) {
    if (n->getOpacity() != v) n->setOpacity(v);
}
void setColorIfChanged(engine::Node* n, const Color3B& c) {
    if (n->getColor() != c) n->setColor(c);
}
void setColorOffsetIfChanged(engine::Node* n, const Color3B& c) {
    if (n->getColorOffset() != c) n->setColorOffset(c);
}
void setBlendModeIfChanged(engine::Node* n, int mode) {
    if (n->getBlendMode() != mode) n->setBlendMode(mode);
}

bool textKindLogged(int kind) {
    static std::set<int> logged;
    // insert reports false for a kind already in the set, so the first call for a kind returns
    // false and later ones true.
    return !logged.insert(kind).second;
}

}  // namespace

uint8_t opacityByteOfAlpha(double alpha) { return engine::colorByte(alpha * 255); }

float TvMovieClipElement::hdFactor() {
    const bool hd = isUseHDResourceFunc ? isUseHDResourceFunc() : true;
    return hd ? 1.0f : 0.5f;
}

TvMovieClipElement* TvMovieClipElement::createElementByInfo(TvMovieClipElementInfo* info) {
    if (!info) return nullptr;
    TvMovieClipElement* element = nullptr;
    switch (info->type) {
        case kElementSymbol:
        case kElementMovieClip:
        case kElementSimpleSprite:
        case kElementButton:
        case kElementPlainClip: element = new TvMovieClipSymbolElement(); break;
        case kElementRectangle: element = new TvMovieClipRectElement(); break;
        case kElementBitmap: element = new TvMovieClipBitmapElement(); break;
        case kElementScale9Bitmap: element = new TvMovieClipScale9SpriteBitmapElement(); break;
        case kElementShape: element = new TvMovieClipShapeElement(); break;
        case kElementParticle: element = new TvMovieClipParticleElement(); break;
        case kElementText:
        case kElementNumberText:
        case kElementInputText:
            // Asked before an element is allocated, so a kind without a maker leaves nothing to
            // release.
            if (!TvElementRegistry::textNodeMaker(info->type)) {
                if (!textKindLogged(info->type))
                    engine::log("movie clip: no node maker for text element kind %d; such elements are not shown",
                                info->type);
                return nullptr;
            }
            if (info->type == kElementText) element = new TvMovieClipTextElement();
            else if (info->type == kElementNumberText) element = new TvMovieClipNumberTextElement();
            else element = new TvMovieClipInputTextElement();
            break;
        default: return nullptr;
    }
    element->autorelease();
    // The info has to be in place before createSelf, which reads it to make the node.
    element->setPInfo(info);
    element->createSelf();
    return element;
}

bool TvMovieClipElement::createSelf() { return false; }

Point TvMovieClipElement::stretched(const Point& p) const {
    if (m_fStretchX == 1 && m_fStretchY == 1) return p;
    return Point(p.x * m_fStretchX, p.y * m_fStretchY);
}

void TvMovieClipElement::updateByInfo() {
    engine::Node* node = m_pNode.get();
    const TvMovieClipElementInfo* info = m_pInfo;
    if (!node || !info) return;
    // Rotation and skew exclude each other: the skews are used only when the rotation is about 0,
    // and are then written after setRotation(0) so that they have the last word.
    if (std::fabs(info->rotation) < kZeroAngle) {
        node->setRotation(0);
        node->setRotationX(info->skewX);
        node->setRotationY(info->skewY);
    } else {
        node->setRotation(info->rotation);
    }
    node->setScaleX(info->scaleX);
    node->setScaleY(info->scaleY);
    setOpacityIfChanged(node, opacityByteOfAlpha(info->alpha));
    // A missing colour stands for the neutral one, white for the multiplier and black for the
    // offset. It is written too, or a tint from an earlier info would stay on the node.
    setColorIfChanged(node, info->colorMultiplier ? *info->colorMultiplier : Color3B(255, 255, 255));
    setColorOffsetIfChanged(node, info->colorOffset ? *info->colorOffset : Color3B(0, 0, 0));
    node->setPosition(stretched(info->position));
    setBlendModeIfChanged(node, info->blendMode);
    node->setTag(info->instanceNameId);
}

// The weight of b is offset / duration: at offset 3 of 12 it is 0.25, so a scale going from 1 to 2
// is 1.25. A duration of 0 changes nothing, as the division has no result. offset is not clamped
// here.
void TvMovieClipElement::updateByMotionInfo(TvMovieClipElementInfo* a, TvMovieClipElementInfo* b, int offset,
                                            int duration) {
    engine::Node* node = m_pNode.get();
    if (!node || !a || !b || duration == 0) return;
    const double t = static_cast<double>(offset) / duration;
    const double s = 1 - t;

    const double rotation = lerpAngle(a->rotation, b->rotation, s, t);
    if (std::fabs(rotation) < kZeroAngle) {
        node->setRotation(0);
        node->setRotationX(static_cast<float>(lerpAngle(a->skewX, b->skewX, s, t)));
        node->setRotationY(static_cast<float>(lerpAngle(a->skewY, b->skewY, s, t)));
    } else {
        node->setRotation(static_cast<float>(rotation));
    }
    node->setScaleX(static_cast<float>(lerp(a->scaleX, b->scaleX, s, t)));
    node->setScaleY(static_cast<float>(lerp(a->scaleY, b->scaleY, s, t)));

    setOpacityIfChanged(node, opacityByteOfAlpha(lerp(a->alpha, b->alpha, s, t)));
    // If only one end has a multiplier, the other counts as white, so the tint fades in or out.
    // From none to a red of 55, halfway gives (255 + 55) / 2 = 155.
    if (a->colorMultiplier || b->colorMultiplier) {
        const Color3B white(255, 255, 255);
        const Color3B& ca = a->colorMultiplier ? *a->colorMultiplier : white;
        const Color3B& cb = b->colorMultiplier ? *b->colorMultiplier : white;
        setColorIfChanged(node,
                          Color3B(engine::colorByte(lerp(ca.r, cb.r, s, t)), engine::colorByte(lerp(ca.g, cb.g, s, t)),
                                  engine::colorByte(lerp(ca.b, cb.b, s, t))));
    } else {
        setColorIfChanged(node, Color3B(255, 255, 255));
    }
    if (a->colorOffset || b->colorOffset) {
        const Color3B black(0, 0, 0);
        const Color3B& oa = a->colorOffset ? *a->colorOffset : black;
        const Color3B& ob = b->colorOffset ? *b->colorOffset : black;
        setColorOffsetIfChanged(
            node, Color3B(engine::colorByte(lerp(oa.r, ob.r, s, t)), engine::colorByte(lerp(oa.g, ob.g, s, t)),
                          engine::colorByte(lerp(oa.b, ob.b, s, t))));
    } else {
        setColorOffsetIfChanged(node, Color3B(0, 0, 0));
    }

    Point p;
    const Point& tp = a->transformationPoint;
    // With the transformation point at the origin, the positions can be blended directly.
    // Otherwise blending them would let the pivot drift during a turn, so the pivot's own path is
    // blended and the position worked out from it.
    if (std::fabs(tp.x) < kZeroAngle && std::fabs(tp.y) < kZeroAngle) {
        p = Point(static_cast<float>(lerp(a->position.x, b->position.x, s, t)),
                  static_cast<float>(lerp(a->position.y, b->position.y, s, t)));
    } else {
        const double tvx = lerp(a->transformValue.x, b->transformValue.x, s, t);
        const double tvy = lerp(a->transformValue.y, b->transformValue.y, s, t);
        // Read back from the node, so scale and rotation must have been set above.
        const double sx = node->getScaleX(), sy = node->getScaleY();
        const double rx = node->getRotationX() * kRadiansPerDegree;
        const double ry = node->getRotationY() * kRadiansPerDegree;
        // Subtracts the scaled and turned pivot offset from the pivot's place. With pivot (10, 5),
        // scale 2, no rotation and blended place (100, 50), the position is (100 - 20, 50 - 10) =
        // (80, 40).
        p = Point(static_cast<float>(tvx - sx * tp.x * std::cos(ry) - sy * tp.y * std::sin(rx)),
                  static_cast<float>(tvy + sx * tp.x * std::sin(ry) - sy * tp.y * std::cos(rx)));
    }
    node->setPosition(stretched(p));
    // Blend mode and tag cannot be blended, so they come from the starting info for the whole
    // tween.
    setBlendModeIfChanged(node, a->blendMode);
    node->setTag(a->instanceNameId);
}

}  // namespace tavrin
