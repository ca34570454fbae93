// Node, Scene, Layer (with script touch handlers) and LayerColor.

#include "engine/script/bindings/NodeBindings.h"

#include "engine/actions/Action.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/script/bindings/ScriptCallback.h"
#include "engine/script/bindings/ScriptTouchHandler.h"
#include "engine/script/bindings/SpriteBindings.h"
#include "engine/sprites/LayerColor.h"
#include "engine/touch/Touch.h"

namespace engine {
namespace script {

// Fills one registration with the four node types, base type first, and the global touch mode
// constants. The lambdas mostly forward one call; the places that differ supply default arguments,
// wrap a script function in a ScriptCallback or translate an enum to a number.
void registerNodeBindings(lua_State* L) {
    Registration reg(L);
    // A name that appears more than once is an overload told apart by its parameters: addChild
    // takes a child, a child and z, or a child, z and tag. A new overload therefore needs a
    // parameter list that is not yet used under its name. The script's "visit" does not call
    // Node::visit directly; it goes through visitIntoOpenRenderTexture, so it draws only while a
    // render texture begun by a script is open and otherwise does nothing.
    ClassBinder<Node>(reg)
        .staticFunction("create", []() { return Node::create(); })
        .staticFunction("node", []() { return Node::create(); })
        .method("setPosition", [](Node* n, const Point& p) { n->setPosition(p); })
        .method("setPosition", [](Node* n, float x, float y) { n->setPosition(x, y); })
        .method("getPosition", [](Node* n) { return n->getPosition(); })
        .method("getPosition", [](Node* n, float& x, float& y) {
            // This overload delivers the position through its two float references instead of
            // returning a Point, so both must be assigned on every path.
            x = n->getPosition().x;
            y = n->getPosition().y;
        })
        .method("setPositionX", [](Node* n, float x) { n->setPositionX(x); })
        .method("setPositionY", [](Node* n, float y) { n->setPositionY(y); })
        .method("getPositionX", [](Node* n) { return n->getPositionX(); })
        .method("getPositionY", [](Node* n) { return n->getPositionY(); })
        .method("setContentSize", [](Node* n, const Size& s) { n->setContentSize(s); })
        .method("setContentSize", [](Node* n, float w, float h) { n->setContentSize(w, h); })
        .method("getContentSize", [](Node* n) { return n->getContentSize(); })
        .method("setAnchorPoint", [](Node* n, const Point& p) { n->setAnchorPoint(p); })
        .method("setAnchorPoint", [](Node* n, float x, float y) { n->setAnchorPoint(x, y); })
        .method("getAnchorPoint", [](Node* n) { return n->getAnchorPoint(); })
        .method("getAnchorPointInPoints", [](Node* n) { return n->getAnchorPointInPoints(); })
        .method("ignoreAnchorPointForPosition", [](Node* n, bool v) { n->ignoreAnchorPointForPosition(v); })
        .method("isIgnoreAnchorPointForPosition", [](Node* n) { return n->isIgnoreAnchorPointForPosition(); })
        .method("setScale", [](Node* n, float s) { n->setScale(s); })
        .method("setScale", [](Node* n, float sx, float sy) { n->setScale(sx, sy); })
        .method("getScale", [](Node* n) { return n->getScale(); })
        .method("setScaleX", [](Node* n, float s) { n->setScaleX(s); })
        .method("setScaleY", [](Node* n, float s) { n->setScaleY(s); })
        .method("getScaleX", [](Node* n) { return n->getScaleX(); })
        .method("getScaleY", [](Node* n) { return n->getScaleY(); })
        .method("setRotation", [](Node* n, float d) { n->setRotation(d); })
        .method("getRotation", [](Node* n) { return n->getRotation(); })
        .method("setRotationX", [](Node* n, float d) { n->setRotationX(d); })
        .method("setRotationY", [](Node* n, float d) { n->setRotationY(d); })
        .method("getRotationX", [](Node* n) { return n->getRotationX(); })
        .method("getRotationY", [](Node* n) { return n->getRotationY(); })
        .method("setVisible", [](Node* n, bool v) { n->setVisible(v); })
        .method("isVisible", [](Node* n) { return n->isVisible(); })
        .method("setTag", [](Node* n, int t) { n->setTag(t); })
        .method("getTag", [](Node* n) { return n->getTag(); })
        .method("setName", [](Node* n, const std::string& s) { n->setName(s); })
        .method("getName", [](Node* n) { return n->getName(); })
        .method("setZOrder", [](Node* n, int z) { n->setZOrder(z); })
        .method("getZOrder", [](Node* n) { return n->getZOrder(); })
        .method("setLocalZOrder", [](Node* n, int z) { n->setLocalZOrder(z); })
        .method("getLocalZOrder", [](Node* n) { return n->getLocalZOrder(); })
        .method("setUserObject", [](Node* n, Nullable<Ref> o) { n->setUserObject(o); })
        .method("getUserObject", [](Node* n) { return n->getUserObject(); })
        .method("addChild", [](Node* n, Node* child) { n->addChild(child); })
        .method("addChild", [](Node* n, Node* child, int z) { n->addChild(child, z); })
        .method("addChild", [](Node* n, Node* child, int z, int tag) { n->addChild(child, z, tag); })
        .method("getChildByTag", [](Node* n, int tag) { return n->getChildByTag(tag); })
        .method("getChildByName", [](Node* n, const std::string& s) { return n->getChildByName(s); })
        .method("getChildren", [](Node* n) { return n->getChildren(); })
        .method("getChildrenCount", [](Node* n) { return n->getChildrenCount(); })
        .method("getParent", [](Node* n) { return n->getParent(); })
        .method("removeFromParent", [](Node* n) { n->removeFromParent(); })
        .method("removeFromParentAndCleanup", [](Node* n, std::optional<bool> c) {
            // Cleanup is the default: a script that omits the flag gets true, and only an explicit
            // false turns it off. The other removal methods with an optional flag follow the same
            // rule, so keep the defaults equal.
            n->removeFromParentAndCleanup(c.value_or(true));
        })
        .method("removeChild", [](Node* n, Node* child, std::optional<bool> c) { n->removeChild(child, c.value_or(true)); })
        .method("removeChildByTag", [](Node* n, int tag, std::optional<bool> c) {
            // The tag comes first and the flag second, so removeChildByTag(5) passes tag 5 with
            // cleanup on.
            n->removeChildByTag(tag, c.value_or(true));
        })
        .method("removeAllChildren", [](Node* n) { n->removeAllChildren(); })
        .method("removeAllChildrenWithCleanup", [](Node* n, std::optional<bool> c) {
            // Same default as the single-child removals: no argument means cleanup.
            n->removeAllChildrenWithCleanup(c.value_or(true));
        })
        .method("reorderChild", [](Node* n, Node* child, int z) { n->reorderChild(child, z); })
        .method("isAncestorOf", [](Node* n, Node* other) { return n->isAncestorOf(other); })
        .method("isRunning", [](Node* n) { return n->isRunning(); })
        .method("cleanup", [](Node* n) { n->cleanup(); })
        .method("visit", [](Node* n) { visitIntoOpenRenderTexture(n); })
        .method("convertToNodeSpace", [](Node* n, const Point& p) { return n->convertToNodeSpace(p); })
        .method("convertToWorldSpace", [](Node* n, const Point& p) { return n->convertToWorldSpace(p); })
        .method("convertToNodeSpaceAR", [](Node* n, const Point& p) { return n->convertToNodeSpaceAR(p); })
        .method("convertToWorldSpaceAR", [](Node* n, const Point& p) { return n->convertToWorldSpaceAR(p); })
        .method("convertTouchToNodeSpace", [](Node* n, Touch* t) { return n->convertTouchToNodeSpace(t); })
        .method("convertTouchToNodeSpaceAR", [](Node* n, Touch* t) { return n->convertTouchToNodeSpaceAR(t); })
        .method("getBoundingBox", [](Node* n) { return n->getBoundingBox(); })
        .method("boundingBox", [](Node* n) { return n->getBoundingBox(); })
        .method("setOpacity", [](Node* n, uint8_t o) { n->setOpacity(o); })
        .method("getOpacity", [](Node* n) { return n->getOpacity(); })
        .method("getDisplayedOpacity", [](Node* n) { return n->getDisplayedOpacity(); })
        .method("setColor", [](Node* n, const Color3B& c) { n->setColor(c); })
        .method("getColor", [](Node* n) { return n->getColor(); })
        .method("getDisplayedColor", [](Node* n) { return n->getDisplayedColor(); })
        .method("setCascadeOpacityEnabled", [](Node* n, bool v) { n->setCascadeOpacityEnabled(v); })
        .method("isCascadeOpacityEnabled", [](Node* n) { return n->isCascadeOpacityEnabled(); })
        .method("setCascadeColorEnabled", [](Node* n, bool v) { n->setCascadeColorEnabled(v); })
        .method("isCascadeColorEnabled", [](Node* n) { return n->isCascadeColorEnabled(); })
        .method("runAction", [](Node* n, Action* a) { return n->runAction(a); })
        .method("stopAllActions", [](Node* n) { n->stopAllActions(); })
        .method("stopAction", [](Node* n, Action* a) { n->stopAction(a); })
        .method("stopActionByTag", [](Node* n, int tag) { n->stopActionByTag(tag); })
        .method("getActionByTag", [](Node* n, int tag) { return n->getActionByTag(tag); })
        .method("getNumberOfRunningActions", [](Node* n) { return n->getNumberOfRunningActions(); })
        .method("pauseSchedulerAndActions", [](Node* n) { n->pauseSchedulerAndActions(); })
        .method("resumeSchedulerAndActions", [](Node* n) { n->resumeSchedulerAndActions(); })
        // Script timers of a node, keyed by name: every frame (interval 0)
        // or every `interval` seconds; the function gets dt.
        .method("scheduleScript", [](Node* n, ScriptFunction f, const std::string& key, std::optional<float> interval) {
            // The script function is moved into a counted callback before scheduling. The timer
            // closure below captures a copy of it, so the function stays held for as long as the
            // node keeps that closure, and is released when the last copy goes.
            ScriptCallback callback(std::move(f));
            // Each tick pushes dt and returns 1, the number of arguments pushed; the two must
            // agree or the call would take the wrong values from the Lua stack. The function's
            // result is ignored. With the interval omitted, value_or gives 0 and the timer runs
            // every frame; with 0.5 it runs every half second.
            n->schedule([callback](float dt) { callback.call([dt](lua_State* s) { lua_pushnumber(s, dt); return 1; }); },
                        interval.value_or(0.f), key);
        })
        .method("unscheduleScript", [](Node* n, const std::string& key) { n->unschedule(key); })
        .method("isScheduled", [](Node* n, const std::string& key) { return n->isScheduled(key); })
        .method("scheduleUpdateWithPriorityLua", [](Node* n, ScriptFunction f, int priority) {
            // Ownership works as in scheduleScript: the closure's copy of the callback keeps the
            // function alive.
            ScriptCallback callback(std::move(f));
            // The timer is stored under a fixed key and not one chosen by the script, which lets
            // unscheduleUpdate find it later. Keys are shared with scheduleScript, so a script
            // that uses "script:update" as its own key addresses this same timer.
            n->schedule([callback](float dt) { callback.call([dt](lua_State* s) { lua_pushnumber(s, dt); return 1; }); },
                        "script:update");
        })
        .method("unscheduleUpdate", [](Node* n) {
            // The key must match the string used by scheduleUpdateWithPriorityLua exactly, or the
            // script's update function would keep running.
            n->unschedule("script:update");
            // The native per-frame update is separate from the keyed script timer, so a script's
            // unscheduleUpdate stops both.
            n->unscheduleUpdate();
        })
        .method("unscheduleAllSelectors", [](Node* n) { n->unscheduleAllSelectors(); })
        .staticFunction("liveNodeCount", []() { return Node::liveNodeCount(); });

    // Both names call the same factory; "node" is only a second spelling of "create", as it is for
    // Node and Layer.
    ClassBinder<Scene>(reg)
        .staticFunction("create", []() { return Scene::create(); })
        .staticFunction("node", []() { return Scene::create(); });

    // A registered touch function gets no "began" until the layer is running, visible through all
    // its parents and touch enabled, because the handler tests these on arrival. Registering it
    // does not switch touches on; the script calls setTouchEnabled for that.
    ClassBinder<Layer>(reg)
        .staticFunction("create", []() { return Layer::create(); })
        .staticFunction("node", []() { return Layer::create(); })
        .method("setTouchEnabled", [](Layer* l, bool v) { l->setTouchEnabled(v); })
        .method("isTouchEnabled", [](Layer* l) { return l->isTouchEnabled(); })
        .method("setTouchMode", [](Layer* l, int mode) {
            // Only 1 selects one-by-one; any other number, such as 0, 2 or -1, means all at once.
            // getTouchMode maps the enum back, so scripts only ever read 1 or 0. These numbers
            // must stay in step with the kTouches constants below.
            l->setTouchMode(mode == 1 ? TouchMode::ONE_BY_ONE : TouchMode::ALL_AT_ONCE);
        })
        .method("getTouchMode", [](Layer* l) { return l->getTouchMode() == TouchMode::ONE_BY_ONE ? 1 : 0; })
        .method("setTouchPriority", [](Layer* l, int p) { l->setTouchPriority(p); })
        .method("getTouchPriority", [](Layer* l) { return l->getTouchPriority(); })
        .method("setSwallowsTouches", [](Layer* l, bool v) { l->setSwallowsTouches(v); })
        .method("isSwallowsTouches", [](Layer* l) { return l->isSwallowsTouches(); })
        .method("setAccelerometerEnabled", [](Layer* l, bool v) { l->setAccelerometerEnabled(v); })
        .method("isAccelerometerEnabled", [](Layer* l) { return l->isAccelerometerEnabled(); })
        .method("registerScriptTouchHandler",
                [](Layer* l, ScriptFunction f, std::optional<bool> multi, std::optional<int> priority,
                   std::optional<bool> swallows) {
                    // With only a function given, the handler takes single touches at priority 0
                    // without swallowing them. The priority is passed straight to the dispatcher
                    // for this handler and is not read from setTouchPriority. The swallow flag has
                    // an effect only for single touches, since attach does not pass it on for
                    // multi-touch handlers. A second registration on the same layer replaces the
                    // first.
                    ScriptTouchHandler::attach(l, ScriptCallback(std::move(f)), multi.value_or(false),
                                               priority.value_or(0), swallows.value_or(false));
                })
        .method("unregisterScriptTouchHandler", [](Layer* l) { ScriptTouchHandler::detach(l); })
        .constant("kTouchesAllAtOnce", 0)
        .constant("kTouchesOneByOne", 1);
    // Global copies of the two Layer constants, with the same values; a change to one pair has to
    // be made to the other and to the mode conversion in setTouchMode.
    reg.constant("kCCTouchesAllAtOnce", 0).constant("kCCTouchesOneByOne", 1);

    // The three "create" overloads take nothing, a colour, or a colour with width and height.
    // There is no overload with a size but no colour.
    ClassBinder<LayerColor>(reg)
        .staticFunction("create", []() { return LayerColor::create(); })
        .staticFunction("create", [](const Color4B& c) { return LayerColor::create(c); })
        .staticFunction("create", [](const Color4B& c, float w, float h) { return LayerColor::create(c, w, h); })
        .method("changeWidth", [](LayerColor* l, float w) { l->changeWidth(w); })
        .method("changeHeight", [](LayerColor* l, float h) { l->changeHeight(h); })
        .method("changeWidthAndHeight", [](LayerColor* l, float w, float h) { l->changeWidthAndHeight(w, h); });
}

}  // namespace script
}  // namespace engine
