/*
 * Binds the sprite, movie clip and factory classes of the movie clip player for Lua. Most entries
 * are small lambdas that give the binder one plain signature and fill in arguments a script may
 * leave out. Nullable marks results that can be null, Owned marks objects handed over to the
 * script, and std::optional marks arguments that may be missing. Lookups of node types from later
 * modules go through nodeAs, which tests the script class by name instead of a C++ type.
 */
#include "movieclip/playback/PlaybackBindings.h"

#include <optional>

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/sprites/Sprite.h"
#include "events/EventScriptTypes.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "host/bridge/TvLuaReferences.h"
#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/playback/TvMovieClip.h"

namespace tavrin {

using engine::Node;
using engine::script::ClassBinder;
using engine::script::LuaState;
using engine::script::Nullable;
using engine::script::Owned;
using engine::script::Registration;

namespace {

// `node` when its script class is (or derives from) `className`, else null;
// null while that class is not registered (it belongs to a later module).
Nullable<Node> nodeAs(lua_State* L, Node* node, const char* className) {
    if (!node) return {nullptr};
    // Lua keeps a class's metatable in the registry under the class name, so nil here means that
    // no such class has been registered so far.
    luaL_getmetatable(L, className);
    const bool registered = !lua_isnil(L, -1);
    // Popped on both paths, so the caller's stack is left as it was found.
    lua_pop(L, 1);
    if (!registered) return {nullptr};
    // The test needs a Lua value, so the node is pushed for it and popped again below. What counts
    // is therefore the class the script side gives the node, not the static type Node.
    engine::script::pushObject<Node>(L, node);
    tolua_Error err;
    // An absolute index: the check pushes values of its own.
    const bool matches = tolua_isusertype(L, lua_gettop(L), className, 0, &err) != 0;
    lua_pop(L, 1);
    return {matches ? node : nullptr};
}

}  // namespace

void registerPlaybackBindings(lua_State* L) {
    // The three binders share this registration, and each has its own block, so one is finished
    // before the next begins.
    Registration reg(L);
    {
        ClassBinder<TvSimpleSprite> b(reg);
        // Two entries share the name "node", one taking a string and one a number, so their
        // argument types are all that tells them apart.
        b.staticFunction("node", [](const std::string& name) { return TvSimpleSprite::node(name); });
        b.staticFunction("node", [](int id) { return TvSimpleSprite::node(id); });
        // A static setting: it is called on the class and is not tied to one sprite.
        b.staticFunction("setIsUseDepth", [](bool v) { TvSimpleSprite::setIsUseDepth(v); });
        b.method("init", [](TvSimpleSprite* s) { return s->init(); });
        b.method("updateToFrame", [](TvSimpleSprite* s, int f) { s->updateToFrame(f); });
        b.method("resetToFrame", [](TvSimpleSprite* s, int f) { s->resetToFrame(f); });
        b.method("setStretchX", [](TvSimpleSprite* s, float v) { s->setStretchX(v); });
        b.method("setStretchY", [](TvSimpleSprite* s, float v) { s->setStretchY(v); });
        b.method("getIdx", [](TvSimpleSprite* s) { return s->getIdx(); });
        b.method("setIdx", [](TvSimpleSprite* s, int v) { s->setIdx(v); });
        b.method("reset", [](TvSimpleSprite* s) { s->reset(); });
        b.method("setObjectID", [](TvSimpleSprite* s, unsigned int id) { s->setObjectID(id); });
        b.method("getObjectID", [](TvSimpleSprite* s) { return s->getObjectID(); });
        b.method("addChildByTagStr", [](TvSimpleSprite* s, Node* child, int z, const std::string& tag) {
            s->addChildByTagStr(child, z, tag);
        });
        b.method("removeChildByTagStr", [](TvSimpleSprite* s, const std::string& tag, std::optional<bool> cleanup) {
            // Without the argument the child is removed with cleanup; a script has to pass false
            // to avoid that.
            s->removeChildByTagStr(tag, cleanup.value_or(true));
        });
        b.method("setTagStr", [](TvSimpleSprite* s, const std::string& tag) { s->setTagStr(tag); });
        b.method("getChildByTagStr", [](TvSimpleSprite* s, const std::string& tag) {
            // No child may carry the tag, so the result can be null; the same goes for the path
            // lookups that follow.
            return Nullable<Node>{s->getChildByTagStr(tag)};
        });
        b.method("getChildByLongTagStr", [](TvSimpleSprite* s, const std::string& path) {
            return Nullable<Node>{s->getChildByLongTagStr(path)};
        });
        b.method("getChildSpriteByLongTagStr", [](TvSimpleSprite* s, const std::string& path) {
            return Nullable<engine::Sprite>{s->getChildSpriteByLongTagStr(path)};
        });
        b.method("getChildSimpleSpriteByLongTagStr", [](TvSimpleSprite* s, const std::string& path) {
            return Nullable<TvSimpleSprite>{s->getChildSimpleSpriteByLongTagStr(path)};
        });
        b.method("getChildMovieClipByLongTagStr", [](TvSimpleSprite* s, const std::string& path) {
            return Nullable<TvMovieClip>{s->getChildMovieClipByLongTagStr(path)};
        });
        // This and the next three lookups find the node by its path and then check its script
        // class by name, so this module needs no header of the button and text classes. The result
        // is null when the path finds nothing, when the node is of another class, and also as long
        // as the class is not registered, even if the node is there. The LuaState argument brings
        // the state that nodeAs works on.
        b.method("getChildButtonByLongTagStr", [](TvSimpleSprite* s, const std::string& path, LuaState st) {
            return nodeAs(st.L, s->getChildByLongTagStr(path), "TvBaseButton");
        });
        b.method("getChildTextByLongTagStr", [](TvSimpleSprite* s, const std::string& path, LuaState st) {
            return nodeAs(st.L, s->getChildByLongTagStr(path), "TvTextNode");
        });
        b.method("getChildNumerTextByLongTagStr", [](TvSimpleSprite* s, const std::string& path, LuaState st) {
            return nodeAs(st.L, s->getChildByLongTagStr(path), "TvNumberTextNode");
        });
        b.method("getChildInputTextByLongTagStr", [](TvSimpleSprite* s, const std::string& path, LuaState st) {
            return nodeAs(st.L, s->getChildByLongTagStr(path), "TvInputTextNode");
        });
        b.method("getSymbolLibNameStr", [](TvSimpleSprite* s) { return s->getSymbolLibNameStr(); });
        b.method("getSimpleSpriteParent",
                 [](TvSimpleSprite* s) { return Nullable<TvSimpleSprite>{s->getSimpleSpriteParent()}; });
    }
    {
        ClassBinder<TvMovieClip> b(reg);
        b.staticFunction("node", [](const std::string& name) { return TvMovieClip::node(name); });
        b.staticFunction("node", [](int id) { return TvMovieClip::node(id); });
        // A script-owned clip, still to be initialised (init).
        auto make = [](const std::string& name) { return Owned<TvMovieClip>{new TvMovieClip(name)}; };
        // One maker serves three spellings: "new", "new_local" and ".call", the tolua name for
        // calling the class itself like a function. Unlike the node functions, they leave the init
        // call to the script.
        b.staticFunction("new", make);
        b.staticFunction("new_local", make);
        b.staticFunction(".call", make);
        // Goes with the Owned clips above, which the script side has to be able to destroy.
        b.destructor();
        // The result is passed back, so a script that made its own clip can test whether it
        // worked.
        b.method("init", [](TvMovieClip* c) { return c->init(); });
        b.method("play", [](TvMovieClip* c) { c->play(); });
        b.method("stop", [](TvMovieClip* c) { c->stop(); });
        b.method("gotoAndPlay", [](TvMovieClip* c, int f) { c->gotoAndPlay(f); });
        b.method("gotoAndStop", [](TvMovieClip* c, int f) { c->gotoAndStop(f); });
        b.method("getCurrentFrameIndex", [](TvMovieClip* c) { return c->getCurrentFrameIndex(); });
        b.method("getFrameLength", [](TvMovieClip* c) { return c->getFrameLength(); });
        b.method("resetToFrame", [](TvMovieClip* c, int f) { c->resetToFrame(f); });
        b.method("isPlaying", [](TvMovieClip* c) { return c->isPlaying(); });
        b.method("getSelfInstanceFrameRate", [](TvMovieClip* c) { return c->getSelfInstanceFrameRate(); });
        b.method("setSelfInstanceFrameRate", [](TvMovieClip* c, int rate) { c->setSelfInstanceFrameRate(rate); });
        // A nil (or 0) handler only removes the frame's callback.
        b.method("setLuaCallbackAtFrame",
                 [](TvMovieClip* c, int frame, std::optional<int> target, std::optional<int> handler) {
                     // Target and handler arrive as numbers, not as Lua tables or functions. A
                     // call with frame 12 alone becomes (12, kTvLuaNoTarget, 0) and so clears
                     // frame 12, while (12, nil, 7) sets handler 7 without a target.
                     c->setLuaCallbackAtFrame(frame, target.value_or(kTvLuaNoTarget), handler.value_or(0));
                 });
        b.method("setLuaEndCallback", [](TvMovieClip* c, std::optional<int> target, std::optional<int> handler) {
            // Uses the same defaults as the frame callback: no target and handler 0.
            c->setLuaEndCallback(target.value_or(kTvLuaNoTarget), handler.value_or(0));
        });
    }
    {
        ClassBinder<TvMovieClipFactory> b(reg);
        b.staticFunction("getMovieClipByName", [](const std::string& name, std::optional<int> priority) {
            // Without a priority -1 is passed, the same number TvTextureCacheInfo::priorityOfSheet
            // gives for a sheet that is in no group.
            return Nullable<TvMovieClip>{TvMovieClipFactory::getMovieClipByName(name, priority.value_or(-1))};
        });
        b.staticFunction("getSimpleSpriteByName", [](const std::string& name, std::optional<int> priority) {
            return Nullable<TvSimpleSprite>{TvMovieClipFactory::getSimpleSpriteByName(name, priority.value_or(-1))};
        });
        // Buttons and table cells are handed out as TvMovieClip, and these two calls take no
        // priority, unlike the two above.
        b.staticFunction("getButtonByName", [](const std::string& name) {
            return Nullable<TvMovieClip>{TvMovieClipFactory::getButtonByName(name)};
        });
        b.staticFunction("getTableViewCellByName", [](const std::string& name) {
            return Nullable<TvMovieClip>{TvMovieClipFactory::getTableViewCellByName(name)};
        });
    }
}

}  // namespace tavrin
