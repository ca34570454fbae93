/*
 * Exposes the transition container and its helpers to Lua, one ClassBinder block per class, all
 * sharing one Registration. Most bindings are thin lambdas that forward to the C++ object. The
 * others adapt arguments: a script callback, given as two raw stack values, becomes an integer
 * target and handler pair, and omitted optional arguments get their defaults here. A script builds
 * helpers, hands them to a TvTransitionNode and then swaps children with addChild.
 */
#include "controls/transition/TransitionBindings.h"

#include <optional>

#include "controls/transition/TvTransitionFadeHelper.h"
#include "controls/transition/TvTransitionLuaHelper.h"
#include "controls/transition/TvTransitionNode.h"
#include "controls/transition/TvTransitionSlideHelper.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

using engine::Node;
using engine::Rect;
using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;

void registerTransitionBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvTransitionBaseHelper> b(reg);
        b.staticFunction("create", [] { return TvTransitionBaseHelper::create(); });
        // Calls through the base pointer reach the overrides, since setView is virtual.
        b.method("setView", [](TvTransitionBaseHelper* h, Nullable<Node> view) { h->setView(view); });
        // (target, function); the other order is taken too.
        b.method("setLuaAfterInCallback", [](TvTransitionBaseHelper* h, AnyValue target, AnyValue function) {
            // Both arguments go in as stack indices, so a single conversion sees the two together
            // and can tell which is the function. The resulting pair of integers is what the C++
            // setter wraps in a delegate.
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(target.L, target.index, function.index);
            h->setLuaAfterInCallback(pair.target, pair.handler);
        });
        b.method("setLuaAfterOutCallback", [](TvTransitionBaseHelper* h, AnyValue target, AnyValue function) {
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(target.L, target.index, function.index);
            h->setLuaAfterOutCallback(pair.target, pair.handler);
        });
        // With false, the base getTransOutDelay returns 0, and the container then starts the
        // incoming child within the same addChild call as the outgoing one.
        b.method("setWaitTransOut", [](TvTransitionBaseHelper* h, bool wait) { h->setWaitTransOut(wait); });
    }
    {
        ClassBinder<TvTransitionFadeHelper> b(reg);
        b.staticFunction("create", [] { return TvTransitionFadeHelper::create(); });
        b.method("addElement", [](TvTransitionFadeHelper* h, Node* element) { h->addElement(element); });
        // The choice lasts for one transition, because the helper clears it when either direction
        // finishes. A script must set it again before the next swap.
        b.method("setLastElement", [](TvTransitionFadeHelper* h, Nullable<Node> element) { h->setLastElement(element); });
        b.method("setZoomEffect", [](TvTransitionFadeHelper* h, bool zoom) { h->setZoomEffect(zoom); });
    }
    {
        ClassBinder<TvTransitionLuaHelper> b(reg);
        b.staticFunction("create", [](float in, float out) { return TvTransitionLuaHelper::create(in, out); });
        // Unlike setLuaAfterInCallback, this pair is called when the transition starts, and the
        // script is expected to animate the view from there.
        b.method("setTransInLuaCall", [](TvTransitionLuaHelper* h, AnyValue target, AnyValue function) {
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(target.L, target.index, function.index);
            h->setTransInLuaCall(pair.target, pair.handler);
        });
        b.method("setTransOutLuaCall", [](TvTransitionLuaHelper* h, AnyValue target, AnyValue function) {
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(target.L, target.index, function.index);
            h->setTransOutLuaCall(pair.target, pair.handler);
        });
    }
    {
        ClassBinder<TvTransitionSlideHelper> b(reg);
        // Durations left out reach the slide helper as 0.
        b.staticFunction("create", [](const Rect& rect, std::optional<float> in, std::optional<float> out) {
            return TvTransitionSlideHelper::create(rect, in.value_or(0), out.value_or(0));
        });
    }
    {
        ClassBinder<TvTransitionNode> b(reg);
        b.staticFunction("create", [](const Rect& rect) { return TvTransitionNode::create(rect); });
        // create has already run this. Calling it again replaces the rectangle and both default
        // helpers with new slides, dropping any set through setDefaultHelper.
        b.method("initWithRect", [](TvTransitionNode* n, const Rect& rect) { return n->initWithRect(rect); });
        // A null helper leaves that direction without a wait: for children with no helper of their
        // own, the container finishes it at once.
        b.method("setDefaultHelper", [](TvTransitionNode* n, Nullable<TvTransitionBaseHelper> in,
                                        Nullable<TvTransitionBaseHelper> out) { n->setDefaultHelper(in, out); });
        b.method("addChild", [](TvTransitionNode* n, Node* node, int z, int tag, bool reverse) {
            n->addChild(node, z, tag, reverse);
        });
        b.method("addChild", [](TvTransitionNode* n, Node* node, int z, bool reverse) { n->addChild(node, z, reverse); });
        // This is the form where the direction flag may be left out, meaning false. The two forms
        // with a z-order take it as a plain bool.
        b.method("addChild", [](TvTransitionNode* n, Node* node, std::optional<bool> reverse) {
            n->addChild(node, reverse.value_or(false));
        });
        b.method("removeChild", [](TvTransitionNode* n, Node* node, std::optional<bool> cleanup) {
            n->removeChild(node, cleanup.value_or(true));
        });
        // Applies to the old child dropped at the end of a swap. An explicit removeChild uses its
        // own cleanup argument instead.
        b.method("setRemoveCleanupType", [](TvTransitionNode* n, bool cleanup) { n->setRemoveCleanupType(cleanup); });
        b.method("stopAllTransition", [](TvTransitionNode* n) { n->stopAllTransition(); });
        b.method("setLuaAfterInCallback", [](TvTransitionNode* n, AnyValue target, AnyValue function) {
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(target.L, target.index, function.index);
            n->setLuaAfterInCallback(pair.target, pair.handler);
        });
        b.method("setLuaAfterOutCallback", [](TvTransitionNode* n, AnyValue target, AnyValue function) {
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(target.L, target.index, function.index);
            n->setLuaAfterOutCallback(pair.target, pair.handler);
        });
        // During a swap this is still the outgoing child; the incoming one takes its place once
        // both directions are done.
        b.method("getCurrentChild", [](TvTransitionNode* n) { return n->getCurrentChild(); });
    }
}

}  // namespace tavrin
