/*
 * Exposes the scroll, slider, table, card and navigation widgets to Lua.
 * registerListWidgetBindings opens one Registration on the state and hands it to a bind function
 * per widget family; these make a ClassBinder for each widget type and add lambdas that forward
 * the script's arguments to the C++ function. Optional script arguments arrive as std::optional
 * and get their default in the lambda, and a name added several times offers several argument
 * lists. Two of the types also expose themselves as table view interfaces, so a script can hand
 * them to a table's create.
 */
#include "widgets/ListWidgetBindings.h"

#include <optional>

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "widgets/ScriptPairArguments.h"
#include "widgets/cards/TvCardFlowView.h"
#include "widgets/cards/TvCardScaledView.h"
#include "widgets/cards/TvCardScaledViewUpAlignment.h"
#include "widgets/cards/TvCardTableView.h"
#include "widgets/cards/TvSceneLoopView.h"
#include "widgets/cards/TvTeamScrollView.h"
#include "widgets/control/TvSlider.h"
#include "widgets/naviscroll/TvNaviScrollViewController.h"
#include "widgets/scroll/TvScrollView.h"
#include "widgets/table/TvLuaTableView.h"
#include "widgets/table/TvMultiColumnTableView.h"
#include "widgets/table/TvTableView.h"

namespace tavrin {

using engine::Node;
using engine::Point;
using engine::Size;
using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Owned;
using engine::script::Registration;

namespace {

// Read-only fields that give an object as one of its interfaces (the
// pointer adjusted to that part of the object).
template <class C, class Interface>
int interfaceField(lua_State* L) {
    C* self = engine::script::nativePointer<C>(L, 1);
    // luaL_error doesn't return, so the cast below runs only on a non-null self.
    if (!self) luaL_error(L, "invalid 'self' in accessing variable");
    // With several base classes the interface part may start at another address than the object,
    // so the cast has to happen while the full type C is known. The result is pushed under the
    // interface's own script type.
    engine::script::pushObject<Interface>(L, static_cast<Interface*>(self));
    return 1;
}
// Serves as the setter of the interface fields, so an assignment from a script raises a Lua error
// rather than being ignored. luaL_error doesn't return; the return only satisfies the int
// signature.
int refuseAssignment(lua_State* L) { return luaL_error(L, "the field is read only"); }

// Gives class C two fields through which a script gets the object as a data source or a delegate,
// for example to pass list.__TvTableViewDataSource__ as the first argument of TvTableView's
// create. It compiles only for a C that static_cast can turn into both interfaces. Both callers
// make the ClassBinder for C first.
template <class C>
void bindInterfaceFields(Registration& reg) {
    const char* name = engine::script::ScriptType<C>::name();
    engine::script::addClassField(reg.state(), name, "__TvTableViewDataSource__",
                                  &interfaceField<C, TvTableViewDataSource>, &refuseAssignment,
                                  "TvTableViewDataSource __TvTableViewDataSource__ (read only)");
    engine::script::addClassField(reg.state(), name, "__TvTableViewDelegate__",
                                  &interfaceField<C, TvTableViewDelegate>, &refuseAssignment,
                                  "TvTableViewDelegate __TvTableViewDelegate__ (read only)");
}

// In this binding a trailing optional argument left out by the script becomes false or 0, except
// in addBaseChild, which asks the node.
void bindScrollView(Registration& reg) {
    using V = TvScrollView;
    ClassBinder<V> b(reg);
    b.staticFunction("create", [] { return V::create(); });
    b.staticFunction("create", [](const Size& s, Nullable<Node> c) { return V::create(s, c); });
    b.staticFunction("create", [](const Size& s) { return V::create(s, nullptr); });
    b.method("initWithViewSize", [](V* v, const Size& s, Nullable<Node> c) { return v->initWithViewSize(s, c); });
    b.method("setDirection", [](V* v, int d) { v->setDirection(d); });
    b.method("getDirection", [](V* v) { return v->getDirection(); });
    b.method("setLimitAngleTan", [](V* v, float t) { v->setLimitAngleTan(t); });
    b.method("setContentOffset", [](V* v, const Point& p, std::optional<bool> animated) {
        v->setContentOffset(p, animated.value_or(false));
    });
    b.method("getContentOffset", [](V* v) { return v->getContentOffset(); });
    b.method("setContentOffsetInDuration", [](V* v, const Point& p, float seconds, std::optional<bool> easeOut) {
        v->setContentOffsetInDuration(p, seconds, easeOut.value_or(false));
    });
    b.method("minContainerOffset", [](V* v) { return v->minContainerOffset(); });
    b.method("maxContainerOffset", [](V* v) { return v->maxContainerOffset(); });
    b.method("setMinContainerOffset", [](V* v, const Point& p) { v->setMinContainerOffset(p); });
    b.method("setMaxContainerOffset", [](V* v, const Point& p) { v->setMaxContainerOffset(p); });
    b.method("removeScrollingRestriction", [](V* v) { v->removeScrollingRestriction(); });
    b.method("setScrollStyle", [](V* v, int s) { v->setScrollStyle(s); });
    b.method("getScrollStyle", [](V* v) { return v->getScrollStyle(); });
    // insertElement is virtual, so a TvCardFlowView or TvCardScaledView called through this entry
    // still runs its own placement of the card.
    b.method("insertElement", [](V* v, Node* n, std::optional<int> z) { v->insertElement(n, z.value_or(0)); });
    b.method("updateInset", [](V* v) { v->updateInset(); });
    // animated has no default here, unlike in setContentOffset; only notify can be left out.
    b.method("relocateContainer", [](V* v, bool animated, std::optional<bool> notify) {
        v->relocateContainer(animated, notify.value_or(false));
    });
    b.method("setViewSize", [](V* v, const Size& s) { v->setViewSize(s); });
    b.method("getViewSize", [](V* v) { return v->getViewSize(); });
    b.method("setContainer", [](V* v, Nullable<Node> c) { v->setContainer(c); });
    b.method("getContainer", [](V* v) { return v->getContainer(); });
    b.method("setFixedElementSize", [](V* v, const Size& s) { v->setFixedElementSize(s); });
    b.method("getFixedElementSize", [](V* v) { return v->getFixedElementSize(); });
    b.method("getElementSize", [](V* v, Node* n) { return v->getElementSize(n); });
    b.method("getElementSizeByIndex", [](V* v, int i) { return v->getElementSizeByIndex(i); });
    b.method("setElementSpace", [](V* v, float s) { v->setElementSpace(s); });
    b.method("isDragging", [](V* v) { return v->isDragging(); });
    b.method("isTouchMoved", [](V* v) { return v->isTouchMoved(); });
    b.method("isBounceable", [](V* v) { return v->isBounceable(); });
    b.method("setBounceable", [](V* v, bool on) { v->setBounceable(on); });
    b.method("isAnimatedScrolling", [](V* v) { return v->isAnimatedScrolling(); });
    b.method("getTouchPoint", [](V* v) { return v->getTouchPoint(); });
    b.method("addBaseChild", [](V* v, Node* n, std::optional<int> z, std::optional<int> tag) {
        // The defaults come from the node, so addBaseChild(n, 5) uses z order 5 and keeps n's own
        // tag. The argument of value_or is evaluated in any case, so n is read even when the
        // script gives both numbers, and it must be a live node.
        v->addBaseChild(n, z.value_or(n->getZOrder()), tag.value_or(n->getTag()));
    });
    b.method("setTouchEnabled", [](V* v, bool on) { v->setTouchEnabled(on); });
    b.method("setScrollEnable", [](V* v, bool on) { v->setScrollEnable(on); });
    b.method("getScrollEnable", [](V* v) { return v->getScrollEnable(); });
    // A class function, called without a view, whereas setScrollEnable above acts on the one view
    // it is called on.
    b.staticFunction("setAllScrollEnable", [](bool on) { V::setAllScrollEnable(on); });
    b.method("setIsExpandTouchArea", [](V* v, bool on) { v->setIsExpandTouchArea(on); });
    b.method("setDraggingMoveFactor", [](V* v, float f) { v->setDraggingMoveFactor(f); });
    b.method("setScissorRect", [](V* v, const engine::Rect& r, std::optional<bool> rebind) {
        v->setScissorRect(r, rebind.value_or(false));
    });
    b.method("getViewRect", [](V* v) { return v->getViewRect(); });
    b.method("isNodeVisible", [](V* v, Node* n) { return v->isNodeVisible(n); });
    b.method("setZoomScale", [](V* v, float s, std::optional<bool> animated) {
        v->setZoomScale(s, animated.value_or(false));
    });
    b.method("getZoomScale", [](V* v) { return v->getZoomScale(); });
    b.method("setZoomScaleInDuration", [](V* v, float s, float t) { v->setZoomScaleInDuration(s, t); });
    b.method("setMinScale", [](V* v, float s) { v->setMinScale(s); });
    b.method("setMaxScale", [](V* v, float s) { v->setMaxScale(s); });
    b.method("pause", [](V* v, Nullable<engine::Ref> sender) { v->pause(sender); });
    b.method("resume", [](V* v, Nullable<engine::Ref> sender) { v->resume(sender); });
    b.method("setVisibleHorizontalSlider", [](V* v, bool on) { v->setVisibleHorizontalSlider(on); });
    b.method("setVisibleVerticalSlider", [](V* v, bool on) { v->setVisibleVerticalSlider(on); });
    b.method("setHorizontalSlider", [](V* v, Nullable<TvSlider> s) { v->setHorizontalSlider(s); });
    b.method("setVerticalSlider", [](V* v, Nullable<TvSlider> s) { v->setVerticalSlider(s); });
    b.method("getHorizontalSlider", [](V* v) { return v->getHorizontalSlider(); });
    b.method("getVerticalSlider", [](V* v) { return v->getVerticalSlider(); });
    b.method("setScrollViewForTest", [](V* v, bool on) { v->setScrollViewForTest(on); });
}

// Scripts can change the value and its two limits; the sprites, the enabled and selected flags and
// the state have getters only.
void bindSlider(Registration& reg) {
    using S = TvSlider;
    ClassBinder<S> b(reg);
    b.staticFunction("create", [](const std::string& name) { return S::create(name); });
    b.staticFunction("create", [](int id) { return S::create(id); });
    b.method("getValue", [](S* s) { return s->getValue(); });
    b.method("setValue", [](S* s, float v) { s->setValue(v); });
    b.method("getMinimumValue", [](S* s) { return s->getMinimumValue(); });
    b.method("setMinimumValue", [](S* s, float v) { s->setMinimumValue(v); });
    b.method("getMaximumValue", [](S* s) { return s->getMaximumValue(); });
    b.method("setMaximumValue", [](S* s, float v) { s->setMaximumValue(v); });
    b.method("getThumbSprite", [](S* s) { return s->getThumbSprite(); });
    b.method("getProgressSprite", [](S* s) { return s->getProgressSprite(); });
    b.method("getBackgroundSprite", [](S* s) { return s->getBackgroundSprite(); });
    b.method("isEnabled", [](S* s) { return s->isEnabled(); });
    b.method("isSelected", [](S* s) { return s->isSelected(); });
    b.method("getState", [](S* s) { return s->getState(); });
}

void bindTables(Registration& reg) {
    {
        // Interfaces scripts hand from one object to another.
        ClassBinder<TvTableViewDataSource> dataSource(reg);
        // Neither binder gets a method: the two types are names under which a script passes an
        // object on, as the fields from bindInterfaceFields return it.
        ClassBinder<TvTableViewDelegate> delegate(reg);
    }
    {
        using T = TvTableView;
        ClassBinder<T> b(reg);
        b.staticFunction("create", [](Nullable<TvTableViewDataSource> ds, const Size& s, Nullable<Node> c) {
            return T::create(ds, s, c);
        });
        b.staticFunction("create", [](Nullable<TvTableViewDataSource> ds, const Size& s) { return T::create(ds, s); });
        b.method("reloadData", [](T* t) { t->reloadData(); });
        // Arguments go by position, so a script that wants force must give animated too:
        // scrollToCellAtIndex(3, false, true).
        b.method("scrollToCellAtIndex", [](T* t, int i, std::optional<bool> animated, std::optional<bool> force) {
            t->scrollToCellAtIndex(i, animated.value_or(false), force.value_or(false));
        });
        // c_str() points into id, the argument made for this call, so the table mustn't keep the
        // pointer afterwards.
        b.method("dequeueCell", [](T* t, const std::string& id) { return t->dequeueCell(id.c_str()); });
        b.method("cellAtIndex", [](T* t, int i) { return t->cellAtIndex(i); });
        b.method("updateCellAtIndex", [](T* t, int i) { t->updateCellAtIndex(i); });
        b.method("insertCellAtIndex", [](T* t, int i) { t->insertCellAtIndex(i); });
        b.method("removeCellAtIndex", [](T* t, int i) { t->removeCellAtIndex(i); });
        b.method("getCellSizeAtIndex", [](T* t, int i) { return t->getCellSizeAtIndex(i); });
        b.method("offsetFromIndex", [](T* t, int i) { return t->offsetFromIndex(i); });
        b.method("indexFromOffset", [](T* t, const Point& p) { return t->indexFromOffset(p); });
        b.method("getFirstVisibleCellIndex", [](T* t) { return t->getFirstVisibleCellIndex(); });
        b.method("getLastVisibleCellIndex", [](T* t) { return t->getLastVisibleCellIndex(); });
        b.method("getMinVisiableContentPoint", [](T* t) { return t->getMinVisiableContentPoint(); });
        b.method("getMaxVisiableContentPoint", [](T* t) { return t->getMaxVisiableContentPoint(); });
        b.method("refreshCells", [](T* t, std::optional<bool> force) { t->refreshCells(force.value_or(false)); });
        b.method("tableViewDidScroll", [](T* t, std::optional<bool> f) { t->tableViewDidScroll(f.value_or(false)); });
        b.method("setHeaderView", [](T* t, Nullable<Node> n) { t->setHeaderView(n); });
        b.method("setFooterView", [](T* t, Nullable<Node> n) { t->setFooterView(n); });
        b.method("getHeaderView", [](T* t) { return t->getHeaderView(); });
        b.method("getFooterView", [](T* t) { return t->getFooterView(); });
        b.method("rejustHeaderAndFooter", [](T* t) { t->rejustHeaderAndFooter(); });
        b.method("setFixedSize", [](T* t, const Size& s) { t->setFixedSize(s); });
        b.method("setExtraCellCount", [](T* t, int n) { t->setExtraCellCount(n); });
        b.method("setReuseable", [](T* t, bool on) { t->setReuseable(on); });
        b.method("getCellCount", [](T* t) { return t->getCellCount(); });
    }
    {
        using L = TvLuaTableView;
        ClassBinder<L> b(reg);
        // Takes no data source, unlike TvTableView's create; what a script supplies goes in
        // through the three callback setters below.
        b.staticFunction("create", [](const Size& s) { return L::create(s); });
        // AnyValue keeps the arguments as stack positions, unconverted, because each may be a
        // function, an object or a number. scriptPairEitherOrder sorts them out: a function and
        // its target are accepted in either order, but two numbers are read as handler, then
        // target.
        b.method("setNumberOfCellsCallback", [](L* t, AnyValue a, AnyValue c) {
            const TvLuaFunctionPair pair = scriptPairEitherOrder(a, c);
            // The setter takes the target first, the reverse of the numeric script order: a call
            // with 12 and 7 gives handler 12 and target 7, and so setNumberOfCellsCallback(7, 12).
            t->setNumberOfCellsCallback(pair.target, pair.handler);
        });
        b.method("setTableCellCallback", [](L* t, AnyValue a, AnyValue c) {
            const TvLuaFunctionPair pair = scriptPairEitherOrder(a, c);
            t->setTableCellCallback(pair.target, pair.handler);
        });
        b.method("setCellSizeCallback", [](L* t, AnyValue a, AnyValue c) {
            const TvLuaFunctionPair pair = scriptPairEitherOrder(a, c);
            t->setCellSizeCallback(pair.target, pair.handler);
        });
        // Lets a script pass this view as the data source that the creates of TvTableView and
        // TvMultiColumnTableView take.
        bindInterfaceFields<L>(reg);
    }
    {
        using M = TvMultiColumnTableView;
        ClassBinder<M> b(reg);
        b.staticFunction("create", [](Nullable<TvTableViewDataSource> ds, const Size& s, Nullable<Node> c) {
            return M::create(ds, s, c);
        });
        b.staticFunction("create", [](Nullable<TvTableViewDataSource> ds, const Size& s) { return M::create(ds, s); });
        b.method("setColumnsCount", [](M* t, int n) { t->setColumnsCount(n); });
        b.method("getColumnsCount", [](M* t) { return t->getColumnsCount(); });
        b.method("calculateColumnsCount", [](M* t, std::optional<bool> force) {
            t->calculateColumnsCount(force.value_or(false));
        });
    }
    {
        using C = TvTableViewCell;
        ClassBinder<C> b(reg);
        b.staticFunction("create", [](const std::string& name) { return C::create(name); });
        // node is a second name for create; both make the cell with the same native call.
        b.staticFunction("node", [](const std::string& name) { return C::create(name); });
        b.method("setCellID", [](C* c, const std::string& id) { c->setCellID(id); });
        b.method("getCellID", [](C* c) { return c->getCellID(); });
        b.method("setBounds", [](C* c, const engine::Rect& r) { c->setBounds(r); });
        b.method("getBoundRectAsSelf", [](C* c, std::optional<bool> visibleOnly) {
            // This default is true, while the other optional flags in these bindings default to
            // false. TvCardFlowView also measures its cards with true.
            return c->getBoundRectAsSelf(visibleOnly.value_or(true));
        });
        b.method("setPosition", [](C* c, const Point& p) { c->setPosition(p); });
        b.method("setPosition", [](C* c, float x, float y) { c->setPosition(Point(x, y)); });
        b.method("setScaleAtCenter", [](C* c, float s) { c->setScaleAtCenter(s); });
        // TvCardScaledView places its cells from the origin point and not from the position, so in
        // that view this value decides where a card ends up.
        b.method("setOriginPoint", [](C* c, const Point& p) { c->setOriginPoint(p); });
        b.method("getOriginPoint", [](C* c) { return c->getOriginPoint(); });
    }
}

// Each instantiation calls V's own functions, which matters for reloadElements: in TvCardFlowView
// it only wraps cards round, while TvCardScaledView also sets the content offset. V must offer
// each function used here, or the instantiation fails to compile.
template <class V>
void bindCardStrip(Registration& reg) {
    ClassBinder<V> b(reg);
    b.staticFunction("create", [](const Size& s, Nullable<Node> c) { return V::create(s, c); });
    b.staticFunction("create", [](const Size& s) { return V::create(s, nullptr); });
    b.method("setCardFlowType", [](V* v, int t) { v->setCardFlowType(t); });
    b.method("getCardFlowType", [](V* v) { return v->getCardFlowType(); });
    b.method("insertElement", [](V* v, Node* n, std::optional<int> z) { v->insertElement(n, z.value_or(0)); });
    b.method("getCurrentSelectedCell", [](V* v) { return v->getCurrentSelectedCell(); });
    // TvCardFlowView and TvCardScaledView use the ratio while inserting a card, so it has to be
    // set before the cards for them to be placed with it. With ratio 0.1 and a view 600 wide, the
    // card at index 2 is raised by 2 * 0.1 * 600 = 120.
    b.method("setScrollAngelRatio", [](V* v, float r) { v->setScrollAngelRatio(r); });
    b.method("getScrollAngelRatio", [](V* v) { return v->getScrollAngelRatio(); });
    b.method("reloadElements", [](V* v) { v->reloadElements(); });
    b.method("setExtraSpaceWidth", [](V* v, float w) { v->setExtraSpaceWidth(w); });
}

// Three strips share one set of methods. The other classes are bound by hand, with a smaller or
// different set.
void bindCards(Registration& reg) {
    bindCardStrip<TvCardFlowView>(reg);
    bindCardStrip<TvCardScaledView>(reg);
    bindCardStrip<TvTeamScrollView>(reg);
    {
        ClassBinder<TvCardScaledViewUpAlignment> b(reg);
        b.staticFunction("create", [](const Size& s, Nullable<Node> c) { return TvCardScaledViewUpAlignment::create(s, c); });
    }
    {
        using V = TvSceneLoopView;
        ClassBinder<V> b(reg);
        b.staticFunction("create", [](const Size& s, Nullable<Node> c) { return V::create(s, c); });
        b.method("insertElement", [](V* v, Node* n, std::optional<int> z) { v->insertElement(n, z.value_or(0)); });
        b.method("reloadElements", [](V* v) { v->reloadElements(); });
        b.method("startLoop", [](V* v, float speed) { v->startLoop(speed); });
    }
    {
        using T = TvCardTableView;
        ClassBinder<T> b(reg);
        b.staticFunction("create", [](const Size& s) { return T::create(s); });
        b.method("setCardFlowType", [](T* t, int type) { t->setCardFlowType(type); });
        b.method("getCardFlowType", [](T* t) { return t->getCardFlowType(); });
        b.method("tableCellAtIndex", [](T* t, TvTableView* table, int i) { return t->tableCellAtIndex(table, i); });
        b.method("runCardFlowActions", [](T* t) { t->runCardFlowActions(); });
    }
}

// Offers two kinds of construction: create passes on what the native create gives, while new,
// new_local and calling the class give the script an object marked Owned, which goes with the
// destructor bound below.
void bindNaviController(Registration& reg) {
    using N = TvNaviScrollViewController;
    ClassBinder<N> b(reg);
    b.staticFunction("create", [] { return N::create(); });
    b.staticFunction("create", [](Nullable<TvTableView> navi, Nullable<TvTableView> content) {
        return N::create(navi, content);
    });
    // A script-owned controller with two tables of its own.
    auto make = [] {
        N* n = new N();
        // init runs here because new N() bypasses create, and the script gets the object right
        // after.
        n->init(nullptr, nullptr);
        return Owned<N>{n};
    };
    b.staticFunction("new", make);
    // All three names share one function, so new and new_local don't differ in ownership. .call is
    // tolua's name for calling the class table, as in TvNaviScrollViewController().
    b.staticFunction("new_local", make);
    b.staticFunction(".call", make);
    // Goes with the Owned objects above; the other classes bound here have no destructor entry,
    // and none of their functions wraps its result in Owned.
    b.destructor();
    b.method("getNaviView", [](N* n) { return n->getNaviView(); });
    b.method("getContentView", [](N* n) { return n->getContentView(); });
    b.method("getMainView", [](N* n) { return n->getMainView(); });
    b.method("setSelectedCellCover", [](N* n, Nullable<Node> cover) { n->setSelectedCellCover(cover); });
    bindInterfaceFields<N>(reg);
}

}  // namespace

// reg is shared by reference and outlives each binder, as the binders are locals of the functions
// called here. The scroll view is bound ahead of the cards, and TvCardFlowView names TvScrollView
// as its script parent. A new widget group needs its bind function called here, or scripts don't
// see it.
void registerListWidgetBindings(lua_State* L) {
    Registration reg(L);
    bindScrollView(reg);
    bindSlider(reg);
    bindTables(reg);
    bindCards(reg);
    bindNaviController(reg);
}

}  // namespace tavrin
