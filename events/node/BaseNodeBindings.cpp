/*
 * Exposes touch flags, hit tests and bounds on the engine's Node class, then creation, clipping
 * and helper slots on TvBaseNode. The entries are thin lambdas that also adapt C++ conventions to
 * scripts: optional arguments get defaults, an output parameter becomes a return value, and nil is
 * accepted where a pointer may be cleared.
 */
#include "events/node/BaseNodeBindings.h"

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "events/dispatch/TvEventMap.h"

namespace tavrin {

using engine::Node;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;

void registerBaseNodeBindings(lua_State* L) {
    Registration reg(L);
    {
        // Every node carries these; the engine's Node class gets them added.
        ClassBinder<Node> b(reg);
        b.method("getIsTouchEnable", [](Node* n) { return n->getIsTouchEnable(); });
        b.method("setIsTouchEnable", [](Node* n, bool v) { n->setIsTouchEnable(v); });
        b.method("getIsTouchChildren", [](Node* n) { return n->getIsTouchChildren(); });
        b.method("setIsTouchChildren", [](Node* n, bool v) { n->setIsTouchChildren(v); });
        b.method("getIsIgnoreBoundForParent", [](Node* n) { return n->getIsIgnoreBoundForParent(); });
        b.method("setIsIgnoreBoundForParent", [](Node* n, bool v) { n->setIsIgnoreBoundForParent(v); });
        b.method("getIsVisible", [](Node* n) { return n->getIsVisible(); });
        b.method("setIsVisible", [](Node* n, bool v) { n->setIsVisible(v); });
        b.method("isTouchHitSelf", [](Node* n, const engine::Point& p) { return n->isTouchHitSelf(p); });
        // The call is virtual, so on a TvBaseNode this Node entry reaches the override that tests
        // the clip.
        b.method("isSureTouchNotInSelf", [](Node* n, const engine::Point& p) { return n->isSureTouchNotInSelf(p); });
        b.method("getBoundRectAsSelf", [](Node* n, std::optional<bool> visibleOnly) {
            // An omitted argument means visible children only; a script must pass false to include
            // hidden ones.
            return n->getBoundRectAsSelf(visibleOnly.value_or(true));
        });
        b.method("getBoundRect", [](Node* n, std::optional<bool> visibleOnly) {
            return n->getBoundRect(visibleOnly.value_or(true));
        });
    }
    {
        ClassBinder<TvBaseNode> b(reg);
        b.staticFunction("create", [] { return TvBaseNode::create(); });
        // The same factory under a second name; both may return null when init fails.
        b.staticFunction("node", [] { return TvBaseNode::create(); });
        // Not a pure getter: the first call creates the dispatcher and registers it for the node.
        b.method("getEventDispatcher", [](TvBaseNode* n) { return n->getEventDispatcher(); });
        b.method("setScissorRect", [](TvBaseNode* n, const engine::Rect& r) { n->setScissorRect(r); });
        b.method("getScissorRect", [](TvBaseNode* n) {
            // The rectangle is returned even while clipping is off, and the on/off result is
            // dropped, so scripts ask getHaveScissorRect for that.
            engine::Rect r;
            n->getScissorRect(r);
            return r;
        });
        b.method("getHaveScissorRect", [](TvBaseNode* n) { return n->getHaveScissorRect(); });
        b.method("setHaveScissorRect", [](TvBaseNode* n, bool v) { n->setHaveScissorRect(v); });
        b.method("getScissorMaskNode", [](TvBaseNode* n) { return n->getScissorMaskNode(); });
        // Passing nil detaches the mask but leaves the last rectangle and the clipping switch as
        // they were.
        b.method("setScissorMaskNode", [](TvBaseNode* n, Nullable<Node> mask) { n->setScissorMaskNode(mask); });
        b.method("getTransitionHelper", [](TvBaseNode* n) { return n->getTransitionHelper(); });
        b.method("setTransitionHelper", [](TvBaseNode* n, Nullable<engine::Ref> h) { n->setTransitionHelper(h); });
        b.field<int, &TvBaseNode::intData>("intData");
    }
}

}  // namespace tavrin
