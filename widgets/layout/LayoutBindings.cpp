/*
 * Exposes the two layout classes to Lua as tables of lambdas, each forwarding to one C++ call on
 * the object it is given. Both class binders write through one shared registration, and each is
 * confined to its own block, so the second starts after the first is gone. Arguments that scripts
 * may leave out arrive as std::optional, and their defaults are set here, not in C++, where the
 * same parameters are mandatory. Left out, a refresh or render flag counts as true, so a plain
 * script call shows its effect at once; a shift or reset flag counts as false.
 */
#include "widgets/layout/LayoutBindings.h"

#include <optional>

#include "engine/script/Binding.h"
#include "engine/script/ContainerArguments.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "widgets/layout/TvLayoutWithDelayInit.h"

namespace tavrin {

using engine::Array;
using engine::Node;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;

void registerLayoutBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvLayoutBase> b(reg);
        // The element array is copied by init, so a script that changes its array afterwards does
        // not change the layout's list; the nodes themselves are shared.
        auto make = [](int type, float limit, float hGap, float vGap, int fitMode, Array* elements) {
            return TvLayoutBase::node(type, limit, hGap, vGap, fitMode, elements);
        };
        // The form without an element array. Passing null leaves the layout without a list until
        // the first insertElement creates one.
        auto makeEmpty = [](int type, float limit, float hGap, float vGap, int fitMode) {
            return TvLayoutBase::node(type, limit, hGap, vGap, fitMode, nullptr);
        };
        // Each name gets both forms, told apart by the sixth argument, so node and create are
        // interchangeable for scripts.
        for (const char* name : {"node", "create"}) {
            b.staticFunction(name, make);
            b.staticFunction(name, makeEmpty);
        }
        b.method("init", [](TvLayoutBase* l, int type, float limit, float hGap, float vGap, int fitMode,
                            Array* elements) { return l->init(type, limit, hGap, vGap, fitMode, elements); });
        // The index is mandatory even for appending: scripts pass a negative one for that. When
        // adding many elements, passing false for refresh and calling refresh once at the end
        // saves a placement pass per call.
        b.method("insertElementArr", [](TvLayoutBase* l, Array* nodes, int index, std::optional<bool> refresh) {
            l->insertElementArr(nodes, index, refresh.value_or(true));
        });
        b.method("insertElement", [](TvLayoutBase* l, Node* node, int index, std::optional<bool> refresh) {
            return l->insertElement(node, index, refresh.value_or(true));
        });
        b.method("removeElement", [](TvLayoutBase* l, Node* node, std::optional<bool> refresh) {
            return l->removeElement(node, refresh.value_or(true));
        });
        b.method("getElementCount", [](TvLayoutBase* l) { return l->getElementCount(); });
        b.method("getElementAtIndex", [](TvLayoutBase* l, int i) { return l->getElementAtIndex(i); });
        b.method("getFinalOffsetX", [](TvLayoutBase* l) { return l->getFinalOffsetX(); });
        // Render only repositions the nodes from the rectangles already computed. With false the
        // new offset is stored and shows at the next renderPosition, which lets a script set both
        // offsets and move the nodes once.
        b.method("setFinalOffsetX", [](TvLayoutBase* l, float v, std::optional<bool> render) {
            l->setFinalOffsetX(v, render.value_or(true));
        });
        b.method("getFinalOffsetY", [](TvLayoutBase* l) { return l->getFinalOffsetY(); });
        b.method("setFinalOffsetY", [](TvLayoutBase* l, float v, std::optional<bool> render) {
            l->setFinalOffsetY(v, render.value_or(true));
        });
        // Computes rectangles without moving a node; a script must call renderPosition, or use
        // refresh, to see the result.
        b.method("callNextPosition", [](TvLayoutBase* l) { l->callNextPosition(); });
        b.method("forceCallNextPosition", [](TvLayoutBase* l) { l->forceCallNextPosition(); });
        b.method("refresh", [](TvLayoutBase* l) { l->refresh(); });
        b.method("renderPosition", [](TvLayoutBase* l) { l->renderPosition(); });
        b.method("getIsAutoOffsetAnchorPoint", [](TvLayoutBase* l) { return l->getIsAutoOffsetAnchorPoint(); });
        b.method("setIsAutoOffsetAnchorPoint", [](TvLayoutBase* l, bool on, std::optional<bool> refresh) {
            l->setIsAutoOffsetAnchorPoint(on, refresh.value_or(true));
        });
        b.method("getRenderStartIndex", [](TvLayoutBase* l) { return l->getRenderStartIndex(); });
        b.method("getRenderEndIndex", [](TvLayoutBase* l) { return l->getRenderEndIndex(); });
        // Detaches the node but leaves it in the element list, so the next renderPosition that
        // covers its slot adds it back. Use removeElement to take it out for good.
        b.method("makeNodeRemoveFromStage", [](TvLayoutBase* l, Node* n) { l->makeNodeRemoveFromStage(n); });
        // The C++ method fills an output parameter, which becomes a return value here. Nullable
        // lets nil through, and the base method answers nil with an empty rectangle.
        b.method("getElementRect", [](TvLayoutBase* l, Nullable<Node> n) {
            engine::Rect r;
            l->getElementRect(n, r);
            return r;
        });
        b.method("setPositionForElement", [](TvLayoutBase* l, Node* n, const engine::Rect& r) {
            l->setPositionForElement(n, r);
        });
        // Overload with an anchor offset, which is subtracted from the position; without it the
        // node's own origin goes to the rectangle's lower left corner.
        b.method("setPositionForElement", [](TvLayoutBase* l, Node* n, const engine::Rect& r, const engine::Point& a) {
            l->setPositionForElement(n, r, a);
        });
        // These two run a placement directly, whatever the layout's type, and the base versions
        // leave the dirty flag as it was.
        b.method("calNextPositionForExtendsV", [](TvLayoutBase* l, bool force) { l->calNextPositionForExtendsV(force); });
        b.method("calNextPositionForExtendsH", [](TvLayoutBase* l, bool force) { l->calNextPositionForExtendsH(force); });
        b.method("checkElementInLayout", [](TvLayoutBase* l, Node* n) { l->checkElementInLayout(n); });
        b.method("getIsPosDirty", [](TvLayoutBase* l) { return l->getIsPosDirty(); });
        // Passing false clears only the flag. The range of slots marked so far is kept and joins
        // the next marking.
        b.method("setIsPosDirty", [](TvLayoutBase* l, bool v) { l->setIsPosDirty(v); });
        b.method("getIsElementWithFixedSize", [](TvLayoutBase* l) { return l->getIsElementWithFixedSize(); });
        b.method("setIsElementWithFixedSize", [](TvLayoutBase* l, bool v) { l->setIsElementWithFixedSize(v); });
        b.method("getElementRectAtIndex", [](TvLayoutBase* l, int i) { return l->getElementRectAtIndex(i); });
    }
    {
        ClassBinder<TvLayoutWithDelayInit> b(reg);
        // Takes a size and a count where the base factory takes an array, so this class is created
        // without any element nodes.
        auto make = [](int type, float limit, float hGap, float vGap, float w, float h, int fitMode, int count) {
            return TvLayoutWithDelayInit::node(type, limit, hGap, vGap, w, h, fitMode, count);
        };
        b.staticFunction("node", make);
        b.staticFunction("create", make);
        b.method("init", [](TvLayoutWithDelayInit* l, int type, float limit, float hGap, float vGap, float w, float h,
                            int fitMode, int count) { return l->init(type, limit, hGap, vGap, w, h, fitMode, count); });
        // With both flags given, shift is the script's choice. The overload below covers calls
        // with one flag or none and passes false for shift.
        b.method("removeElement", [](TvLayoutWithDelayInit* l, Node* node, bool refresh, bool shift) {
            return l->removeElement(node, refresh, shift);
        });
        b.method("removeElement", [](TvLayoutWithDelayInit* l, Node* node, std::optional<bool> refresh) {
            return l->removeElement(node, refresh.value_or(true), false);
        });
        // Both flags are optional here, so one binding serves all call lengths: refresh defaults
        // to true and shift to false.
        b.method("removeElementByIndex", [](TvLayoutWithDelayInit* l, int i, std::optional<bool> refresh,
                                            std::optional<bool> shift) {
            return l->removeElementByIndex(i, refresh.value_or(true), shift.value_or(false));
        });
        b.method("removeAllExistElement", [](TvLayoutWithDelayInit* l, std::optional<bool> resetCount) {
            l->removeAllExistElement(resetCount.value_or(false));
        });
        b.method("getElementMaxCount", [](TvLayoutWithDelayInit* l) { return l->getElementMaxCount(); });
        b.method("setElementMaxCount", [](TvLayoutWithDelayInit* l, int n) { l->setElementMaxCount(n); });
        b.method("getActualElement", [](TvLayoutWithDelayInit* l, int i) { return l->getActualElement(i); });
        b.method("getIgnoreActualElmentSize", [](TvLayoutWithDelayInit* l) { return l->getIgnoreActualElmentSize(); });
        b.method("setIgnoreActualElmentSize", [](TvLayoutWithDelayInit* l, bool v) { l->setIgnoreActualElmentSize(v); });
        b.method("getFixedWidth", [](TvLayoutWithDelayInit* l) { return l->getFixedWidth(); });
        b.method("setFixedWidth", [](TvLayoutWithDelayInit* l, float v) { l->setFixedWidth(v); });
        b.method("getFixedHeight", [](TvLayoutWithDelayInit* l) { return l->getFixedHeight(); });
        b.method("setFixedHeight", [](TvLayoutWithDelayInit* l, float v) { l->setFixedHeight(v); });
        b.method("getDefaultElementWidth", [](TvLayoutWithDelayInit* l) { return l->getDefaultElementWidth(); });
        b.method("setDefaultElementWidth", [](TvLayoutWithDelayInit* l, float v) { l->setDefaultElementWidth(v); });
        b.method("getDefaultElementHeight", [](TvLayoutWithDelayInit* l) { return l->getDefaultElementHeight(); });
        b.method("setDefaultElementHeight", [](TvLayoutWithDelayInit* l, float v) { l->setDefaultElementHeight(v); });
        b.method("getExistElementCount", [](TvLayoutWithDelayInit* l) { return l->getExistElementCount(); });
    }
}

}  // namespace tavrin
