/*
 * Makes the scroller classes available to Lua. registerScrollerBindings opens one Registration on
 * the Lua state and passes it to the binders, which tie script names to small lambdas that call
 * the C++ object. The lambdas are also where script conventions are translated: a missing optional
 * argument gets its default, and callback arguments are put into a fixed order. The strings are
 * the names scripts call, so they have to stay as spelled even if a C++ method is renamed.
 */
#include "widgets/scroller/ScrollerBindings.h"

#include <optional>

#include "engine/actions/ActionEase.h"
#include "engine/script/Binding.h"
#include "engine/script/ContainerArguments.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "widgets/ScriptPairArguments.h"
#include "widgets/scroller/ScrollerVariants.h"
#include "widgets/scroller/TvScroller.h"

namespace tavrin {

using engine::Array;
using engine::Node;
using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;
using S = TvScrollerWithDelayInit;

namespace {

// Binds the base scroller that the four variants derive from. Parameters typed std::optional may
// be left out by a script, and the value_or beside each is the default. These defaults live only
// in the lambdas, so changing one alters existing scripts without any change to the C++ class.
void bindDelayInitScroller(Registration& reg) {
    ClassBinder<S> b(reg);
    // One lambda serves both create and node, so the two names can't drift apart. Without the
    // ninth argument the scroller is made with touch switched on.
    auto make = [](int type, float limit, float hGap, float vGap, float w, float h, int fitMode, int count,
                   std::optional<bool> touch) {
        return S::create(type, limit, hGap, vGap, w, h, fitMode, count, touch.value_or(true));
    };
    b.staticFunction("create", make);
    b.staticFunction("node", make);
    // Unlike create, the touch flag is required here. The result of init goes back to the script,
    // which has to check it because the object exists either way.
    b.method("init", [](S* s, int type, float limit, float hGap, float vGap, float w, float h, int fitMode, int count,
                        bool touch) { return s->init(type, limit, hGap, vGap, w, h, fitMode, count, touch); });
    // The C++ call takes all four arguments, so missing offsets and buffer count become 0. The
    // method is virtual: called on a pager it runs the pager's override, which also fills in an
    // unset page size.
    b.method("setVisibleRect", [](S* s, const engine::Rect& r, std::optional<int> x, std::optional<int> y,
                                  std::optional<int> buff) {
        s->setVisibleRect(r, x.value_or(0), y.value_or(0), buff.value_or(0));
    });
    // Defaults to false, whereas the relayout flags further down default to true.
    b.method("refresh", [](S* s, std::optional<bool> request) { s->refresh(request.value_or(false)); });
    // Nullable lets a script pass nil for the node, which then arrives as a null pointer; index
    // and visibility are required.
    b.method("changeElementVisibleStatus",
             [](S* s, int i, Nullable<Node> n, bool visible) { s->changeElementVisibleStatus(i, n, visible); });
    b.method("setIsScrollerTouchEnable", [](S* s, bool v) { s->setIsScrollerTouchEnable(v); });
    b.method("getIsScrollerTouchEnable", [](S* s) { return s->getIsScrollerTouchEnable(); });
    b.method("setScrollDistance", [](S* s, float d) { s->setScrollDistance(d); });
    b.method("getScrollDistance", [](S* s) { return s->getScrollDistance(); });
    // A script may give the target and the handler in either order. scriptPairEitherOrder sorts
    // them out first, so the setter gets the target first whichever way they came.
    b.method("setLuaRequestElementCallback", [](S* s, AnyValue a, AnyValue c) {
        const TvLuaFunctionPair pair = scriptPairEitherOrder(a, c);
        s->setLuaRequestElementCallback(pair.target, pair.handler);
    });
    // Takes its pair through the same helper as the request callback, so both setters accept the
    // same argument orders.
    b.method("setLuaElementInVisibleNotifyCallback", [](S* s, AnyValue a, AnyValue c) {
        const TvLuaFunctionPair pair = scriptPairEitherOrder(a, c);
        s->setLuaElementInVisibleNotifyCallback(pair.target, pair.handler);
    });
    // A plain call asks for a relayout; a script has to pass false to go without one.
    b.method("checkAndRequestElements", [](S* s, std::optional<bool> relayout) {
        s->checkAndRequestElements(relayout.value_or(true));
    });
    // The two flags have opposite defaults: setToScrollIndex(5) becomes setToScrollIndex(5, false,
    // true), a jump without animation but with a relayout.
    b.method("setToScrollIndex", [](S* s, int i, std::optional<bool> animated, std::optional<bool> relayout) {
        return s->setToScrollIndex(i, animated.value_or(false), relayout.value_or(true));
    });
    // Margin and relayout are told apart by position, so a script that wants to turn the relayout
    // off has to fill the margin's place too.
    b.method("makeElementVisibleAtIndex", [](S* s, int i, std::optional<int> margin, std::optional<bool> relayout) {
        s->makeElementVisibleAtIndex(i, margin.value_or(0), relayout.value_or(true));
    });
    b.method("setIsMustStopAtFxiedIndex", [](S* s, bool v) { s->setIsMustStopAtFxiedIndex(v); });
    b.method("getIsMustStopAtFxiedIndex", [](S* s) { return s->getIsMustStopAtFxiedIndex(); });
    b.method("getScrollIndex", [](S* s) { return s->getScrollIndex(); });
    // Both flags are required here and in the next binding, although relayout is optional in the
    // index methods.
    b.method("checkArriveBoundAndLockScrollDistance", [](S* s, bool relayout, bool allowPass) {
        s->checkArriveBoundAndLockScrollDistance(relayout, allowPass);
    });
    b.method("getScrollDistanceNearestAndCanPassBoundCheck", [](S* s, float x, bool relayout, bool allowPass) {
        return s->getScrollDistanceNearestAndCanPassBoundCheck(x, relayout, allowPass);
    });
    b.method("resetNeedVisibleStatus", [](S* s) { s->resetNeedVisibleStatus(); });
    // Accepts nil, so a script can hand over no node at all.
    b.method("setPBgNodeForTouchHit", [](S* s, Nullable<Node> n) { s->setPBgNodeForTouchHit(n); });
    b.method("getPBgNodeForTouchHit", [](S* s) { return s->getPBgNodeForTouchHit(); });
    b.method("getBuffElementSize", [](S* s) { return s->getBuffElementSize(); });
    b.method("setBuffElementSize", [](S* s, int v) { s->setBuffElementSize(v); });
    b.method("getAllowMaxMoveSpeed", [](S* s) { return s->getAllowMaxMoveSpeed(); });
    b.method("setAllowMaxMoveSpeed", [](S* s, float v) { s->setAllowMaxMoveSpeed(v); });
    b.method("getIsAllowIgnoreScrollCheckWhenDrag", [](S* s) { return s->getIsAllowIgnoreScrollCheckWhenDrag(); });
    b.method("setIsAllowIgnoreScrollCheckWhenDrag", [](S* s, bool v) { s->setIsAllowIgnoreScrollCheckWhenDrag(v); });
    b.method("getBasicFavFactor", [](S* s) { return s->getBasicFavFactor(); });
    b.method("setBasicFavFactor", [](S* s, float v) { s->setBasicFavFactor(v); });
    b.method("getLeastDistanceForStartMove", [](S* s) { return s->getLeastDistanceForStartMove(); });
    b.method("setLeastDistanceForStartMove", [](S* s, float v) { s->setLeastDistanceForStartMove(v); });
    b.method("getIsUseTouchMoveAsDown", [](S* s) { return s->getIsUseTouchMoveAsDown(); });
    b.method("setIsUseTouchMoveAsDown", [](S* s, bool v) { s->setIsUseTouchMoveAsDown(v); });
    b.method("getOffsetX", [](S* s) { return s->getOffsetX(); });
    b.method("setOffsetX", [](S* s, float v) { s->setOffsetX(v); });
    b.method("getOffsetY", [](S* s) { return s->getOffsetY(); });
    b.method("setOffsetY", [](S* s, float v) { s->setOffsetY(v); });
    b.method("getAllowMinDirectionTanTouchMove", [](S* s) { return s->getAllowMinDirectionTanTouchMove(); });
    b.method("setAllowMinDirectionTanTouchMove", [](S* s, float v) { s->setAllowMinDirectionTanTouchMove(v); });
    b.method("getAllowMaxDirectionTanTouchMove", [](S* s) { return s->getAllowMaxDirectionTanTouchMove(); });
    b.method("setAllowMaxDirectionTanTouchMove", [](S* s, float v) { s->setAllowMaxDirectionTanTouchMove(v); });
    b.method("getIsEnableDirectionCheck", [](S* s) { return s->getIsEnableDirectionCheck(); });
    b.method("setIsEnableDirectionCheck", [](S* s, bool v) { s->setIsEnableDirectionCheck(v); });
    // Only the getter is bound, so scripts can read the move state but not set it here.
    b.method("getMoveState", [](S* s) { return s->getMoveState(); });
    b.method("getScrollDistanceFromIndex", [](S* s, int i) { return s->getScrollDistanceFromIndex(i); });
    // Although named like plain getters, this and the end index ask for a relayout unless the
    // script passes false. A script that reads both in a row can pass false to the second.
    b.method("getLogicVisibleElementStartIndex", [](S* s, std::optional<bool> relayout) {
        return s->getLogicVisibleElementStartIndex(relayout.value_or(true));
    });
    b.method("getLogicVisibleElementEndIndex", [](S* s, std::optional<bool> relayout) {
        return s->getLogicVisibleElementEndIndex(relayout.value_or(true));
    });
    // Each member's address is a template argument, so it must be known at compile time. These
    // values belong to the class, not to one scroller.
    b.classVariable<&S::maxSpeedDefault>("maxSpeedDefault");
    b.classVariable<&S::dampingDefault>("dampingDefault");
    b.classVariable<&S::defaultReturnDuration>("defaultReturnDuration");
    b.classVariable<&S::fixedTimeInnerFactor>("fixedTimeInnerFactor");
    b.classVariable<&S::defaultLeastStartSpeedForSprintMove>("defaultLeastStartSpeedForSprintMove");
    b.classVariable<&S::defaultFavFactorForFixedIndexMove>("defaultFavFactorForFixedIndexMove");
    b.classVariable<&S::defaultSprintDuration>("defaultSprintDuration");
    b.classVariable<&S::defaultLeastDistanceForTriggerTouchMove>("defaultLeastDistanceForTriggerTouchMove");
    b.classVariable<&S::defaultDirectionTanTouchMove>("defaultDirectionTanTouchMove");
}

// Binds one variant. V needs only a static create(float, int) and a script class declaration. Just
// the makers are bound here, since each variant names TvScrollerWithDelayInit as its base and that
// class's methods are bound above.
template <class V>
void bindVariant(Registration& reg) {
    ClassBinder<V> b(reg);
    // Gap and count are both required. create returns null when init fails.
    auto make = [](float gap, int count) { return V::create(gap, count); };
    b.staticFunction("create", make);
    b.staticFunction("node", make);
}

// Binds the grid scroller, a separate class that shares none of the bindings above. Its maker has
// no optional parameters, so a script has to give all ten values in order.
void bindGridScroller(Registration& reg) {
    ClassBinder<TvScroller> b(reg);
    auto make = [](Array* items, const engine::Rect& rect, bool horizontal, int rows, int columns, float cellWidth,
                   float cellHeight, float startX, float startY, const engine::Size& size) {
        return TvScroller::node(items, rect, horizontal, rows, columns, cellWidth, cellHeight, startX, startY, size);
    };
    b.staticFunction("node", make);
    b.staticFunction("create", make);
    // A missing index reaches C++ as -1, which can't be a real position. addItems uses the same
    // marker, so the two must keep treating it alike.
    b.method("addItem", [](TvScroller* s, Node* n, std::optional<int> i) { s->addItem(n, i.value_or(-1)); });
    b.method("addItems", [](TvScroller* s, Array* a, std::optional<int> i) { s->addItems(a, i.value_or(-1)); });
    // Two overloads share one script name and differ in the argument's type: a number picks the
    // item by index, a node picks that item itself.
    b.method("removeItem", [](TvScroller* s, int i) { return s->removeItem(i); });
    b.method("removeItem", [](TvScroller* s, Node* n) { return s->removeItem(n); });
    b.method("exchangeItems", [](TvScroller* s, int a, int c) { return s->exchangeItems(a, c); });
    b.method("refreshPositions", [](TvScroller* s) { s->refreshPositions(); });
    b.method("refreshItems", [](TvScroller* s) { s->refreshItems(); });
    b.method("move", [](TvScroller* s, float d) { s->move(d); });
    // The easing is Nullable, so a script can pass nil to move without giving one.
    b.method("moveWithAction", [](TvScroller* s, float d, Nullable<engine::ActionEase> e) { s->moveWithAction(d, e); });
    // Takes the event object itself, so a script that listens for touches can pass its event
    // straight on.
    b.method("touchMove", [](TvScroller* s, TvEvent* e) { s->touchMove(e); });
    b.method("touchUp", [](TvScroller* s, TvEvent* e) { s->touchUp(e); });
    b.method("setInertia", [](TvScroller* s, float v) { s->setInertia(v); });
    b.method("getInertia", [](TvScroller* s) { return s->getInertia(); });
    b.method("setContainerPosition", [](TvScroller* s, const engine::Point& p) { s->setContainerPosition(p); });
    b.method("getContainerPosition", [](TvScroller* s) { return s->getContainerPosition(); });
    b.method("getContainer", [](TvScroller* s) { return s->getContainer(); });
    b.method("update", [](TvScroller* s, float dt) { s->update(dt); });
}

}  // namespace

// All binders write to the same Registration. The base scroller goes first because the four
// variants name it as their base; a new variant belongs after it, with one more bindVariant line.
void registerScrollerBindings(lua_State* L) {
    Registration reg(L);
    bindDelayInitScroller(reg);
    bindVariant<TvHorSingleRowScroller>(reg);
    bindVariant<TvVerSingleColScroller>(reg);
    bindVariant<TvHorPageScroller>(reg);
    bindVariant<TvVerPageScroller>(reg);
    bindGridScroller(reg);
}

}  // namespace tavrin
