// Drawing nodes, textures, frames and their caches.

#include "engine/script/bindings/SpriteBindings.h"

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/script/bindings/ScriptCallback.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/ParticleSystemQuad.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace script {

namespace {
// An omitted number gives the caller's fallback. A given one is cast without a range check, so
// scripts are expected to pass the kTexture2DPixelFormat constants registered below.
PixelFormat pixelFormat(std::optional<int> value, PixelFormat fallback) {
    if (!value) return fallback;
    return static_cast<PixelFormat>(*value);
}

// Render textures a script began and has not ended yet, innermost last
// (held, so a texture the script drops while open stays valid).
std::vector<RefPtr<RenderTexture>>& openRenderTextures() {
    // The list is shared by all render textures and is never destroyed, so no texture is released
    // from it during static destruction at program exit.
    static auto* open = new std::vector<RefPtr<RenderTexture>>();
    return *open;
}

// Opens a texture for script drawing. A null clear pointer means the contents are not cleared;
// otherwise it must point to four floats in the order red, green, blue, alpha.
void beginRenderTexture(RenderTexture* texture, const float* clear) {
    if (clear) texture->beginWithClear(clear[0], clear[1], clear[2], clear[3]);
    else texture->begin();
    // Recorded only after the native begin, so the last entry is the texture that is currently the
    // drawing target. Beginning the same texture twice gives it two entries.
    openRenderTextures().emplace_back(texture);
}

// Ends `texture`, and any texture begun inside it that the script left open.
void endRenderTexture(RenderTexture* texture) {
    auto& open = openRenderTextures();
    bool found = false;
    // The search comes before anything is ended. Without it, an "end" for a texture that was never
    // begun, or was already ended, would make the loop below close every open texture while
    // looking for it.
    for (const auto& t : open) found = found || t.get() == texture;
    if (!found) return;
    // Works from the innermost texture outwards. With A, B and C open in that order, ending B ends
    // C, then B, and leaves A open as the current target.
    while (!open.empty()) {
        // This local reference keeps the texture alive after pop_back drops the list's hold, since
        // it may have been the last one and end() still has to run on it.
        RefPtr<RenderTexture> last = open.back();
        open.pop_back();
        last->end();
        // Stops at the first match from the back, so a texture that was begun twice needs two
        // calls to end.
        if (last.get() == texture) break;
    }
}

// Blend functions travel as two numbers (source, destination).
template <class C>
void bindBlendFunc(ClassBinder<C>& binder) {
    // Adds the same pair of methods to any bound class that has setBlendFunc and getBlendFunc. It
    // takes the binder by non-const reference, which is why the classes that use it below keep
    // their binder in a named variable instead of a temporary. The numbers are cast to GLenum and
    // not checked, so the script must supply valid OpenGL blend factors.
    binder.method("setBlendFunc", [](C* self, unsigned int src, unsigned int dst) {
        self->setBlendFunc(BlendFunc{static_cast<GLenum>(src), static_cast<GLenum>(dst)});
    });
    binder.method("getBlendFunc", [](C* self, unsigned int& src, unsigned int& dst) {
        // Source and destination go back through the two references, in the same order as the
        // setter takes them, so a script can save a pair and restore it later.
        src = self->getBlendFunc().src;
        dst = self->getBlendFunc().dst;
    });
}
}  // namespace

// Draws a node into the innermost texture a script has open and tells whether there was one. The
// script's node:visit() comes here and ignores the result, so a visit outside a begin and end pair
// is silently skipped.
bool visitIntoOpenRenderTexture(Node* node) {
    auto& open = openRenderTextures();
    if (open.empty()) return false;
    // The visit starts from the identity transform with the texture's own context, so transforms
    // of the node's parents in the scene are not passed in.
    node->visit(open.back()->context(), AffineTransform::identity());
    return true;
}

// Registers the texture types and caches first, then the drawable nodes. Optional script arguments
// get their defaults inside the lambdas, and functions that finish later keep their script
// function in a ScriptCallback.
void registerSpriteBindings(lua_State* L) {
    Registration reg(L);
    // No creator is offered here: scripts get textures from other bound objects, such as the
    // texture cache, a sprite frame or a render texture. The default alpha pixel format is a
    // static setting of the class and not of one texture; it travels as a plain number in both
    // directions.
    ClassBinder<Texture2D>(reg)
        .method("getPixelsWide", [](Texture2D* t) { return t->getPixelsWide(); })
        .method("getPixelsHigh", [](Texture2D* t) { return t->getPixelsHigh(); })
        .method("getContentSize", [](Texture2D* t) { return t->getContentSize(); })
        .method("getContentSizeInPixels", [](Texture2D* t) { return t->getContentSizeInPixels(); })
        .method("hasPremultipliedAlpha", [](Texture2D* t) { return t->hasPremultipliedAlpha(); })
        .method("hasAlpha", [](Texture2D* t) { return t->hasAlpha(); })
        .method("setAntiAliasTexParameters", [](Texture2D* t) { t->setAntiAliasTexParameters(); })
        .method("setAliasTexParameters", [](Texture2D* t) { t->setAliasTexParameters(); })
        .method("getFilePath", [](Texture2D* t) { return t->getFilePath(); })
        .staticFunction("setDefaultAlphaPixelFormat", [](int f) { Texture2D::setDefaultAlphaPixelFormat(static_cast<PixelFormat>(f)); })
        .staticFunction("getDefaultAlphaPixelFormat", []() { return static_cast<int>(Texture2D::getDefaultAlphaPixelFormat()); });
    // Each value is computed from the enum, so the numbers stay correct if PixelFormat is
    // reordered, and pixelFormat() can cast them straight back. The names are what scripts see,
    // and they need not match the enum: kTexture2DPixelFormat_RGB5A1 stands for RGBA5551.
    reg.constant("kTexture2DPixelFormat_RGBA8888", static_cast<int>(PixelFormat::RGBA8888))
        .constant("kTexture2DPixelFormat_RGB888", static_cast<int>(PixelFormat::RGB888))
        .constant("kTexture2DPixelFormat_RGB565", static_cast<int>(PixelFormat::RGB565))
        .constant("kTexture2DPixelFormat_A8", static_cast<int>(PixelFormat::A8))
        .constant("kTexture2DPixelFormat_RGBA4444", static_cast<int>(PixelFormat::RGBA4444))
        .constant("kTexture2DPixelFormat_RGB5A1", static_cast<int>(PixelFormat::RGBA5551));

    // A frame is made from an existing texture and a rectangle. Unlike Sprite's setTexture, the
    // setter here takes a plain Texture2D pointer and not a Nullable one.
    ClassBinder<SpriteFrame>(reg)
        .staticFunction("create", [](Texture2D* t, const Rect& r) { return SpriteFrame::create(t, r); })
        .method("getTexture", [](SpriteFrame* f) { return f->getTexture(); })
        .method("setTexture", [](SpriteFrame* f, Texture2D* t) { f->setTexture(t); })
        .method("getRect", [](SpriteFrame* f) { return f->getRect(); })
        .method("getRectInPixels", [](SpriteFrame* f) { return f->getRectInPixels(); })
        .method("isRotated", [](SpriteFrame* f) { return f->isRotated(); })
        .method("getOffset", [](SpriteFrame* f) { return f->getOffset(); })
        .method("getOriginalSize", [](SpriteFrame* f) { return f->getOriginalSize(); });

    // The cache is reached through its shared instance, under either of two names, and scripts
    // cannot create another. The two lookup names, getTextureForKey and textureForKey, also run
    // the same code.
    ClassBinder<TextureCache>(reg)
        .staticFunction("getInstance", []() { return TextureCache::getInstance(); })
        .staticFunction("sharedTextureCache", []() { return TextureCache::getInstance(); })
        .method("addImage", [](TextureCache* c, const std::string& path, std::optional<int> format) {
            // Leaving the format out passes PixelFormat::Automatic, whereas render textures fall
            // back to RGBA8888.
            return c->addImage(path, pixelFormat(format, PixelFormat::Automatic));
        })
        .method("addImageAsync", [](TextureCache* c, const std::string& path, ScriptFunction f) {
            // f(texture) when loaded, f(nil, path) when it failed.
            ScriptCallback callback(std::move(f));
            // Success and failure each capture a copy of the same callback, so the script function
            // stays held until both closures are gone. If the script state has ended by the time
            // the load finishes, ScriptCallback returns 0 without pushing anything.
            c->addImageAsync(
                path,
                [callback](Texture2D* t) {
                    // The returned 1 is the number of values pushed, and it must match what is on
                    // the stack.
                    callback.call([t](lua_State* s) {
                        pushObject<Texture2D>(s, t);
                        return 1;
                    });
                },
                [callback](const std::string& failed) {
                    // Capturing the path by reference is fine because the callback runs this
                    // lambda before it returns. The nil in first place lets the script test its
                    // first argument alone to tell failure from success.
                    callback.call([&failed](lua_State* s) {
                        lua_pushnil(s);
                        // Pushed with its length, so the path arrives complete whatever bytes it
                        // contains.
                        lua_pushlstring(s, failed.data(), failed.size());
                        return 2;
                    });
                });
        })
        .method("getTextureForKey", [](TextureCache* c, const std::string& key) { return c->getTextureForKey(key); })
        .method("textureForKey", [](TextureCache* c, const std::string& key) { return c->getTextureForKey(key); })
        .method("removeTexture", [](TextureCache* c, Texture2D* t) { c->removeTexture(t); })
        .method("removeTextureForKey", [](TextureCache* c, const std::string& key) { c->removeTextureForKey(key); })
        .method("removeAllTextures", [](TextureCache* c) { c->removeAllTextures(); })
        .method("removeUnusedTextures", [](TextureCache* c) { c->removeUnusedTextures(); })
        .method("reloadAllTextures", [](TextureCache* c) { c->reloadAllTextures(); });

    // Here too the shared instance has two names, as does the lookup by frame name. Most entries
    // forward directly; the asynchronous loader at the end is the one that has to hold on to a
    // script function.
    ClassBinder<SpriteFrameCache>(reg)
        .staticFunction("getInstance", []() { return SpriteFrameCache::getInstance(); })
        .staticFunction("sharedSpriteFrameCache", []() { return SpriteFrameCache::getInstance(); })
        .method("addSpriteFramesWithFile", [](SpriteFrameCache* c, const std::string& plist) {
            // The three overloads differ in where the texture comes from: nothing beyond the
            // plist, a texture file name, or a texture that is already loaded. The last two both
            // take two arguments and differ only in the type of the second.
            return c->addSpriteFramesWithFile(plist);
        })
        .method("addSpriteFramesWithFile", [](SpriteFrameCache* c, const std::string& plist, const std::string& texture) {
            return c->addSpriteFramesWithFile(plist, texture);
        })
        .method("addSpriteFramesWithFile", [](SpriteFrameCache* c, const std::string& plist, Texture2D* texture) {
            return c->addSpriteFramesWithFile(plist, texture);
        })
        .method("addSpriteFrame", [](SpriteFrameCache* c, SpriteFrame* f, const std::string& name) {
            c->addSpriteFrame(f, name);
        })
        .method("getSpriteFrameByName", [](SpriteFrameCache* c, const std::string& name) {
            return c->getSpriteFrameByName(name);
        })
        .method("spriteFrameByName", [](SpriteFrameCache* c, const std::string& name) {
            return c->getSpriteFrameByName(name);
        })
        .method("removeSpriteFrameByName", [](SpriteFrameCache* c, const std::string& name) {
            c->removeSpriteFrameByName(name);
        })
        .method("removeSpriteFramesFromFile", [](SpriteFrameCache* c, const std::string& plist) {
            c->removeSpriteFramesFromFile(plist);
        })
        .method("removeSpriteFramesFromTexture", [](SpriteFrameCache* c, Texture2D* t) {
            c->removeSpriteFramesFromTexture(t);
        })
        .method("removeUnusedSpriteFrames", [](SpriteFrameCache* c) { c->removeUnusedSpriteFrames(); })
        .method("removeSpriteFrames", [](SpriteFrameCache* c) { c->removeSpriteFrames(); })
        .method("isSheetLoaded", [](SpriteFrameCache* c, const std::string& plist) { return c->isSheetLoaded(plist); })
        .method("isAsyncLoading", [](SpriteFrameCache* c) { return c->isAsyncLoading(); })
        .method("addSpriteFrameAsync", [](SpriteFrameCache* c, const std::string& plist, ScriptFunction f) {
            // f(true, sheet) when loaded, f(false, sheet) when it failed.
            ScriptCallback callback(std::move(f));
            // Builds one listener per outcome from a single script function. report(true) and
            // report(false) each return a closure with its own copy of the callback and of the
            // flag; the flag has to be copied because the closure is used long after report has
            // returned.
            auto report = [callback](bool ok) {
                return [callback, ok](const std::string& sheet) {
                    // Capturing by reference is enough at this level, since the call finishes
                    // before the listener returns. The flag is pushed first and the sheet name
                    // second, making two arguments.
                    callback.call([&](lua_State* s) {
                        lua_pushboolean(s, ok);
                        lua_pushlstring(s, sheet.data(), sheet.size());
                        return 2;
                    });
                };
            };
            // The success listener goes before the failure listener; swapping them would compile,
            // as both have the same type, but would report the wrong result to the script.
            c->addSpriteFrameAsync(plist, report(true), report(false));
        });

    // Creation covers an empty sprite, an image file with or without a rectangle, a texture, a
    // frame object and a frame name. setDisplayFrame and setSpriteFrame are separate native calls,
    // as are setFlipX and setFlippedX, so each script name follows its own native method.
    ClassBinder<Sprite> sprite(reg);
    sprite.staticFunction("create", []() { return Sprite::create(); })
        .staticFunction("create", [](const std::string& file) { return Sprite::create(file); })
        .staticFunction("create", [](const std::string& file, const Rect& r) { return Sprite::create(file, r); })
        .staticFunction("createWithTexture", [](Texture2D* t) { return Sprite::createWithTexture(t); })
        .staticFunction("createWithTexture", [](Texture2D* t, const Rect& r, std::optional<bool> rotated) {
            // Without the third argument the rectangle is taken as not rotated. The overload with
            // the texture alone does not pass a rectangle at all.
            return Sprite::createWithTexture(t, r, rotated.value_or(false));
        })
        .staticFunction("createWithSpriteFrame", [](SpriteFrame* f) { return Sprite::createWithSpriteFrame(f); })
        .staticFunction("createWithSpriteFrameName", [](const std::string& name) {
            return Sprite::createWithSpriteFrameName(name);
        })
        .method("setTexture", [](Sprite* s, Nullable<Texture2D> t) { s->setTexture(t); })
        .method("getTexture", [](Sprite* s) { return s->getTexture(); })
        .method("setTextureRect", [](Sprite* s, const Rect& r) { s->setTextureRect(r); })
        .method("setTextureRect", [](Sprite* s, const Rect& r, bool rotated, const Size& untrimmed) {
            s->setTextureRect(r, rotated, untrimmed);
        })
        .method("getTextureRect", [](Sprite* s) { return s->getTextureRect(); })
        .method("isTextureRectRotated", [](Sprite* s) { return s->isTextureRectRotated(); })
        .method("getOffsetPosition", [](Sprite* s) { return s->getOffsetPosition(); })
        .method("setDisplayFrame", [](Sprite* s, SpriteFrame* f) { s->setDisplayFrame(f); })
        .method("setSpriteFrame", [](Sprite* s, SpriteFrame* f) { s->setSpriteFrame(f); })
        .method("isFrameDisplayed", [](Sprite* s, SpriteFrame* f) { return s->isFrameDisplayed(f); })
        .method("displayFrame", [](Sprite* s) { return s->displayFrame(); })
        .method("setFlipX", [](Sprite* s, bool v) { s->setFlipX(v); })
        .method("setFlipY", [](Sprite* s, bool v) { s->setFlipY(v); })
        .method("isFlipX", [](Sprite* s) { return s->isFlipX(); })
        .method("isFlipY", [](Sprite* s) { return s->isFlipY(); })
        .method("setFlippedX", [](Sprite* s, bool v) { s->setFlippedX(v); })
        .method("setFlippedY", [](Sprite* s, bool v) { s->setFlippedY(v); })
        .method("setOpacityModifyRGB", [](Sprite* s, bool v) { s->setOpacityModifyRGB(v); })
        .method("isOpacityModifyRGB", [](Sprite* s) { return s->isOpacityModifyRGB(); });
    bindBlendFunc(sprite);

    ClassBinder<Scale9Sprite> scale9(reg);
    scale9.staticFunction("create", [](const std::string& file, std::optional<Rect> insets) {
            // Omitted insets become a default-constructed Rect, and the same holds for the two
            // creators that follow. A default Rect and no argument therefore mean the same thing
            // to Scale9Sprite.
            return Scale9Sprite::create(file, insets.value_or(Rect()));
        })
        .staticFunction("createWithSpriteFrame", [](SpriteFrame* f, std::optional<Rect> insets) {
            return Scale9Sprite::createWithSpriteFrame(f, insets.value_or(Rect()));
        })
        .staticFunction("createWithSpriteFrameName", [](const std::string& name, std::optional<Rect> insets) {
            return Scale9Sprite::createWithSpriteFrameName(name, insets.value_or(Rect()));
        })
        .method("setSpriteFrame", [](Scale9Sprite* s, SpriteFrame* f) { s->setSpriteFrame(f); })
        .method("getSpriteFrame", [](Scale9Sprite* s) { return s->getSpriteFrame(); })
        .method("setCapInsets", [](Scale9Sprite* s, const Rect& r) { s->setCapInsets(r); })
        .method("getCapInsets", [](Scale9Sprite* s) { return s->getCapInsets(); })
        .method("setPreferredSize", [](Scale9Sprite* s, const Size& size) { s->setPreferredSize(size); })
        .method("getPreferredSize", [](Scale9Sprite* s) { return s->getPreferredSize(); })
        .method("getOriginalSize", [](Scale9Sprite* s) { return s->getOriginalSize(); });
    bindBlendFunc(scale9);

    // Both begin methods and both end methods go through the helpers at the top of the file and
    // must not call the texture directly. The helpers keep the list of open textures that
    // node:visit() uses to find its target. "end" is a reserved word in Lua, so r:end() is a
    // syntax error and "endToLua" is the name that can be written with normal method syntax.
    ClassBinder<RenderTexture>(reg)
        .staticFunction("create", [](int w, int h, std::optional<int> format) {
            return RenderTexture::create(w, h, pixelFormat(format, PixelFormat::RGBA8888));
        })
        // begin ... node:visit() ... endToLua (or end).
        .method("begin", [](RenderTexture* r) { beginRenderTexture(r, nullptr); })
        .method("beginWithClear", [](RenderTexture* r, float cr, float cg, float cb, float ca) {
            // A local array is sufficient because beginRenderTexture reads the four values before
            // it returns and stores no pointer to them.
            const float clear[4] = {cr, cg, cb, ca};
            beginRenderTexture(r, clear);
        })
        .method("endToLua", [](RenderTexture* r) { endRenderTexture(r); })
        .method("end", [](RenderTexture* r) { endRenderTexture(r); })
        .method("clear", [](RenderTexture* r, float cr, float cg, float cb, float ca) { r->clear(cr, cg, cb, ca); })
        .method("getTexture", [](RenderTexture* r) { return r->getTexture(); })
        .method("getSprite", [](RenderTexture* r) { return r->getSprite(); })
        .method("saveToFile", [](RenderTexture* r, const std::string& path) { return r->saveToFile(path); });

    ClassBinder<DrawNode> draw(reg);
    // Shapes are drawn with Color4F colours, unlike LayerColor, which takes a Color4B.
    draw.staticFunction("create", []() { return DrawNode::create(); })
        .method("drawDot", [](DrawNode* d, const Point& p, float radius, const Color4F& c) { d->drawDot(p, radius, c); })
        .method("drawSegment", [](DrawNode* d, const Point& a, const Point& b, float radius, const Color4F& c) {
            d->drawSegment(a, b, radius, c);
        })
        .method("drawPolygon", [](DrawNode* d, std::vector<Point> points, const Color4F& fill, float border,
                                  const Color4F& borderColor) {
            // The points arrive as a vector owned by this call, so the pointer passed on is valid
            // only until the lambda returns. The count is passed separately, and an empty list
            // gives a count of 0.
            d->drawPolygon(points.data(), points.size(), fill, border, borderColor);
        })
        .method("drawRect", [](DrawNode* d, const Point& origin, const Point& dest, const Color4F& fill) {
            d->drawRect(origin, dest, fill);
        })
        .method("clear", [](DrawNode* d) { d->clear(); });
    bindBlendFunc(draw);

    // A system comes either from a plist file or from a particle count alone. The texture setter
    // takes a Nullable, as Sprite's does.
    ClassBinder<ParticleSystemQuad> particles(reg);
    particles.staticFunction("create", [](const std::string& plist) { return ParticleSystemQuad::create(plist); })
        .staticFunction("createWithTotalParticles", [](unsigned int count) {
            return ParticleSystemQuad::createWithTotalParticles(count);
        })
        .method("resetSystem", [](ParticleSystemQuad* p) { p->resetSystem(); })
        .method("stopSystem", [](ParticleSystemQuad* p) { p->stopSystem(); })
        .method("isActive", [](ParticleSystemQuad* p) { return p->isActive(); })
        .method("isFull", [](ParticleSystemQuad* p) { return p->isFull(); })
        .method("getParticleCount", [](ParticleSystemQuad* p) { return p->getParticleCount(); })
        .method("getTotalParticles", [](ParticleSystemQuad* p) { return p->getTotalParticles(); })
        .method("setTotalParticles", [](ParticleSystemQuad* p, unsigned int n) { p->setTotalParticles(n); })
        .method("setAutoRemoveOnFinish", [](ParticleSystemQuad* p, bool v) { p->setAutoRemoveOnFinish(v); })
        .method("setTexture", [](ParticleSystemQuad* p, Nullable<Texture2D> t) { p->setTexture(t); })
        .method("getTexture", [](ParticleSystemQuad* p) { return p->getTexture(); });
    // Run as a separate statement after the chain, because the helper needs the binder itself and
    // adds its two methods to it.
    bindBlendFunc(particles);
}

}  // namespace script
}  // namespace engine
