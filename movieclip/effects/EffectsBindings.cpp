/*
 * Exposes the dissolve, shatter and particle classes to Lua. registerEffectsBindings opens one
 * Registration on the state and gives it to a ClassBinder per class, each in its own block so that
 * it ends before the next starts. The lambdas forward to the C++ methods, and Nullable marks the
 * arguments and results where a null pointer is allowed.
 */
#include "movieclip/effects/EffectsBindings.h"

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "movieclip/effects/TvDissolveSprite.h"
#include "movieclip/effects/TvParticleSystem.h"
#include "movieclip/effects/TvShatterSprite.h"

namespace tavrin {

using engine::Node;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;

void registerEffectsBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvDissolveSprite> b(reg);
        b.staticFunction("create", [] { return Nullable<TvDissolveSprite>{TvDissolveSprite::create()}; });
        b.staticFunction("createWithTexture", [](engine::Texture2D* texture, const engine::Rect& rect) {
            return Nullable<TvDissolveSprite>{TvDissolveSprite::createWithTexture(texture, rect)};
        });
        // For a null frame the C++ side returns null, which is why both the argument and the
        // result are Nullable.
        b.staticFunction("createWithSpriteFrame", [](Nullable<engine::SpriteFrame> frame) {
            return Nullable<TvDissolveSprite>{TvDissolveSprite::createWithSpriteFrame(frame)};
        });
        // The threshold is passed on as given, with no clamping to 0..1 here or in setDissolve.
        b.method("setDissolve", [](TvDissolveSprite* s, float threshold) { s->setDissolve(threshold); });
        b.method("getDissolve", [](TvDissolveSprite* s) { return s->getDissolve(); });
    }
    {
        ClassBinder<TvShatterSprite> b(reg);
        b.staticFunction("create", [](Nullable<engine::Sprite> sprite, float speed, float spin) {
            return Nullable<TvShatterSprite>{TvShatterSprite::create(sprite, speed, spin)};
        });
        b.method("boom", [](TvShatterSprite* s) { s->boom(); });
        b.method("boomBack", [](TvShatterSprite* s) { s->boomBack(); });
        b.method("restore", [](TvShatterSprite* s) { s->restore(); });
    }
    {
        ClassBinder<TvParticleSystem> b(reg);
        b.staticFunction("create", [](Nullable<Node> tracker) {
            return Nullable<TvParticleSystem>{TvParticleSystem::create(tracker)};
        });
        b.staticFunction("create", [](const std::string& file, Nullable<Node> tracker) {
            return Nullable<TvParticleSystem>{TvParticleSystem::create(file, tracker)};
        });
        // A null tracker is a valid value: the system then stops following any node.
        b.method("setTrackerNode", [](TvParticleSystem* s, Nullable<Node> tracker) { s->setTrackerNode(tracker); });
        b.method("getTrackerNode", [](TvParticleSystem* s) { return Nullable<Node>{s->getTrackerNode()}; });
    }
}

}  // namespace tavrin
