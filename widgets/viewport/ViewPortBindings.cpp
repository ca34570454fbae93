/*
 * Exposes the view port and its animated variant to Lua. Each entry is a small lambda that
 * forwards its arguments to the C++ method, and the script callbacks are first reduced to a
 * handler and target pair. Scale callbacks also carry a key derived from a script value, which
 * registering and cancelling must compute in the same way.
 */
#include "widgets/viewport/ViewPortBindings.h"

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "widgets/ScriptPairArguments.h"
#include "widgets/viewport/TvViewPortWithTween.h"

namespace tavrin {

using engine::Node;
using engine::Point;
using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Registration;

namespace {

// The key of a scale callback: the script value's address (a number keys
// by its value).
long scriptKey(AnyValue key) {
    if (lua_type(key.L, key.index) == LUA_TNUMBER) return static_cast<long>(lua_tointeger(key.L, key.index));
    // A table or function is keyed by identity, so cancelling needs the very same object and not
    // an equal copy. Nil and booleans have no address and give 0, the same key as the number 0.
    // The key does not keep the value alive.
    return reinterpret_cast<long>(lua_topointer(key.L, key.index));
}

}  // namespace

// The inner blocks end the first binder before the second is created.
void registerViewPortBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvViewPort> b(reg);
        b.staticFunction("create", [](const engine::Rect& r, Node* child) { return TvViewPort::create(r, child); });
        b.method("setViewRect", [](TvViewPort* v, const engine::Rect& r) { v->setViewRect(r); });
        b.method("getViewRect", [](TvViewPort* v) { return v->getViewRect(); });
        b.method("setTouchMoveEnable", [](TvViewPort* v, bool on) { v->setTouchMoveEnable(on); });
        b.method("setChildScale", [](TvViewPort* v, float s) { v->setChildScale(s); });
        b.method("getChildScale", [](TvViewPort* v) { return v->getChildScale(); });
        b.method("centerPoint", [](TvViewPort* v, const Point& p) { v->centerPoint(p); });
        // The last argument is a number of updates, not a duration.
        b.method("shakeView", [](TvViewPort* v, float ax, float ay, int frames) { v->shakeView(ax, ay, frames); });
        // The maximum comes first; 0 leaves either bound unset.
        b.method("setMaxAndMinScale", [](TvViewPort* v, float max, float min) { v->setMaxAndMinScale(max, min); });
        b.method("setValidPositionCall", [](TvViewPort* v, AnyValue a, AnyValue c) {
            const TvLuaFunctionPair pair = scriptPairEitherOrder(a, c);
            // A pair whose handler is not positive or whose target is 0 returns getValidPosition
            // to its built-in clamp.
            v->setValidPositionCall(pair.handler, pair.target);
        });
        b.method("setScaleLuaCallBack", [](TvViewPort* v, AnyValue a, AnyValue c, AnyValue key) {
            const long k = scriptKey(key);
            const TvLuaFunctionPair pair = scriptPairEitherOrder(a, c);
            // The view port stores the pair under this key, so a second call with the same key
            // replaces the first callback.
            v->setScaleLuaCallBack(pair.handler, pair.target, k);
        });
        b.method("cancelScaleLuaCallBack", [](TvViewPort* v, AnyValue key) { v->cancelScaleLuaCallBack(scriptKey(key)); });
        b.method("getCurrentCenterPoint", [](TvViewPort* v) { return v->getCurrentCenterPoint(); });
        // Lets a script bring the position limits in line with the child during or after an
        // animated zoom.
        b.method("setChildScaleActionCall", [](TvViewPort* v) { v->setChildScaleActionCall(); });
        b.method("getChild", [](TvViewPort* v) { return v->getChild(); });
    }
    {
        ClassBinder<TvViewPortWithTween> b(reg);
        // The variant has its own create, since the base one would build a plain view port without
        // the animations.
        b.staticFunction("create",
                         [](const engine::Rect& r, Node* child) { return TvViewPortWithTween::create(r, child); });
        b.method("movePointToCenter", [](TvViewPortWithTween* v, const Point& p, float t) { v->movePointToCenter(p, t); });
        // The last argument is the margin as a share of each side: 0.1 in a 400 wide window keeps
        // the point 40 units from the left and right.
        b.method("movePointInSight", [](TvViewPortWithTween* v, const Point& p, float t, float r) {
            v->movePointInSight(p, t, r);
        });
        b.method("zoomTo", [](TvViewPortWithTween* v, float s, float t) { v->zoomTo(s, t); });
        b.method("zoomAndMoveTo",
                 [](TvViewPortWithTween* v, float s, const Point& p, float t) { v->zoomAndMoveTo(s, p, t); });
        b.method("zoomAtPoint", [](TvViewPortWithTween* v, float s, const Point& p) { v->zoomAtPoint(s, p); });
        b.method("stopAllViewActions", [](TvViewPortWithTween* v) { v->stopAllViewActions(); });
        // One way: no entry here sets the flag back.
        b.method("setCanNotMoveAndZoom", [](TvViewPortWithTween* v) { v->setCanNotMoveAndZoom(); });
        b.method("checkIsMinScale", [](TvViewPortWithTween* v) { return v->checkIsMinScale(); });
        b.method("checkIsHadTouch", [](TvViewPortWithTween* v) { return v->checkIsHadTouch(); });
        b.classVariable<&TvViewPortWithTween::ActionTime>("ActionTime");
    }
}

}  // namespace tavrin
