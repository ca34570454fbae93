/*
 * Makes the stack view, tab control, navigation controller and row slider usable from Lua. The
 * classes are bound in turn through one shared Registration, each with a binder that lives for its
 * own block. Small lambdas without captures forward the calls; their parameter types select the
 * C++ overload and state what a script may pass. The code holds no state of its own, so a method
 * missing here cannot be called through these bindings.
 */
#include "widgets/nav/NavBindings.h"

#include "engine/script/Binding.h"
#include "engine/script/ContainerArguments.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "widgets/nav/TvRowSlider.h"
#include "widgets/nav/TvStackView.h"
#include "widgets/nav/TvTabControl.h"
#include "widgets/nav/TvViewNavController.h"

namespace tavrin {

using engine::Array;
using engine::Node;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;

// The binders refer to types from the engine and event bindings, so those have to be registered on
// the same Lua state beforehand.
void registerNavBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvStackView> b(reg);
        // One factory serves both names below, so node and create cannot drift apart. The
        // container may be nil; the views parameter is not marked that way.
        auto make = [](Nullable<Node> container, Array* views, int index) {
            return TvStackView::node(container, views, index);
        };
        b.staticFunction("node", make);
        b.staticFunction("create", make);
        b.method("addElement", [](TvStackView* s, Node* n, int i) { s->addElement(n, i); });
        // Two functions share this name and differ in their parameter: a number removes by index,
        // a node removes that view. Spelling out the types also tells C++ which overload is meant.
        b.method("removeElement", [](TvStackView* s, int i) { s->removeElement(i); });
        b.method("removeElement", [](TvStackView* s, Nullable<Node> n) { s->removeElement(n); });
        b.method("setViews", [](TvStackView* s, Array* views) { s->setViews(views); });
        b.method("getViews", [](TvStackView* s) { return s->getViews(); });
        b.method("setCurrentShowIndex", [](TvStackView* s, int i) { s->setCurrentShowIndex(i); });
        b.method("setCurrentShowView", [](TvStackView* s, Nullable<Node> n) { s->setCurrentShowView(n); });
        b.method("getCurrentShowIndex", [](TvStackView* s) { return s->getCurrentShowIndex(); });
        b.method("refreshContainer", [](TvStackView* s) { s->refreshContainer(); });
    }
    {
        ClassBinder<TvTabControl> b(reg);
        // Both names get two forms, one without arguments and one with buttons, current index and
        // fallback index. A new form added inside the loop reaches both names at once.
        for (const char* name : {"node", "create"}) {
            b.staticFunction(name, [] { return TvTabControl::node(); });
            b.staticFunction(name, [](Array* buttons, int current, int fallback) {
                return TvTabControl::node(buttons, current, fallback);
            });
        }
        // The result of addElement is passed back to the script here, while the stack view's
        // binding of the same name returns nothing.
        b.method("addElement", [](TvTabControl* t, TvBaseButton* button, int i) { return t->addElement(button, i); });
        b.method("removeElement", [](TvTabControl* t, int i) { t->removeElement(i); });
        b.method("removeElement", [](TvTabControl* t, Nullable<TvBaseButton> button) { t->removeElement(button); });
        b.method("removeAllElements", [](TvTabControl* t) { t->removeAllElements(); });
        b.method("exchangeElements", [](TvTabControl* t, int a, int c) { t->exchangeElements(a, c); });
        b.method("changeSelected", [](TvTabControl* t, int i) { t->changeSelected(i); });
        // Overloaded like removeElement: select by index or by the button itself, and the button
        // may be nil.
        b.method("changeSelected", [](TvTabControl* t, Nullable<TvBaseButton> button) { t->changeSelected(button); });
        b.method("unselectAll", [](TvTabControl* t) { t->unselectAll(); });
        b.method("setDefaultIndex", [](TvTabControl* t, int i) { t->setDefaultIndex(i); });
        b.method("getDefaultIndex", [](TvTabControl* t) { return t->getDefaultIndex(); });
        b.method("setCurrentIndex", [](TvTabControl* t, int i) { t->setCurrentIndex(i); });
        b.method("getCurrentIndex", [](TvTabControl* t) { return t->getCurrentIndex(); });
        b.method("setButtons", [](TvTabControl* t, Array* buttons) { t->setButtons(buttons); });
        b.method("getButtons", [](TvTabControl* t) { return t->getButtons(); });
        b.method("getBtnByIndex", [](TvTabControl* t, int i) { return t->getBtnByIndex(i); });
        b.method("refreshStatus", [](TvTabControl* t) { t->refreshStatus(); });
    }
    {
        ClassBinder<TvViewNavController> b(reg);
        // Buttons and views are separate arrays and their order matters: both have the same type,
        // so swapping them would not be caught by the compiler.
        auto make = [](Nullable<Node> container, Array* buttons, Array* views, int index, bool remember) {
            return TvViewNavController::node(container, buttons, views, index, remember);
        };
        b.staticFunction("node", make);
        b.staticFunction("create", make);
        b.method("changeSelectIndex", [](TvViewNavController* n, int i) { n->changeSelectIndex(i); });
        b.method("changeNav", [](TvViewNavController* n, Nullable<TvBaseButton> button) { n->changeNav(button); });
        b.method("getCurrentSelectIndex", [](TvViewNavController* n) { return n->getCurrentSelectIndex(); });
        // This and getTabControl hand out the inner controls, so a script can reach the methods
        // bound for them above.
        b.method("getStackView", [](TvViewNavController* n) { return n->getStackView(); });
        b.method("getTabControl", [](TvViewNavController* n) { return n->getTabControl(); });
        // Lets a script feed a click event to the controller's own handler.
        b.method("onBtnClick", [](TvViewNavController* n, TvEvent* e) { n->onBtnClick(e); });
    }
    {
        ClassBinder<TvRowSlider> b(reg);
        // Space, x and y are three floats in a row, so their order must follow TvRowSlider::node:
        // the gap between items, then the start position of the first one.
        auto make = [](Array* items, const engine::Rect& clip, bool horizontal, float space, float x, float y,
                       const engine::Size& size) { return TvRowSlider::node(items, clip, horizontal, space, x, y, size); };
        b.staticFunction("node", make);
        b.staticFunction("create", make);
        // Dragging moves just the container, so a script that resizes an item has to call this to
        // close or open the gaps.
        b.method("updateAllPositions", [](TvRowSlider* s) { s->updateAllPositions(); });
        // The container's position is the current scroll offset; it starts at (0, 0).
        b.method("getContainerPosition", [](TvRowSlider* s) { return s->getContainerPosition(); });
        b.method("getRowContainer", [](TvRowSlider* s) { return s->getRowContainer(); });
    }
}

}  // namespace tavrin
