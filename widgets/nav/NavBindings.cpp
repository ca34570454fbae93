#include "widgets/nav/NavBindings.h"

#include "engine/script/Binding.h"
#include "engine/script/ContainerArguments.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "widgets/nav/TvRowSlider.h"
#include "widgets/nav/TvStackView.h"

namespace tavrin {

using engine::Array;
using engine::Node;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;

void registerNavBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvStackView> b(reg);
        auto make = [](Nullable<Node> container, Array* views, int index) {
            return TvStackView::node(container, views, index);
        };
        b.staticFunction("node", make);
        b.staticFunction("create", make);
        b.method("addElement", [](TvStackView* s, Node* n, int i) { s->addElement(n, i); });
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
        ClassBinder<TvRowSlider> b(reg);
        auto make = [](Array* items, const engine::Rect& clip, bool horizontal, float space, float x, float y,
                       const engine::Size& size) { return TvRowSlider::node(items, clip, horizontal, space, x, y, size); };
        b.staticFunction("node", make);
        b.staticFunction("create", make);
        b.method("updateAllPositions", [](TvRowSlider* s) { s->updateAllPositions(); });
        b.method("getContainerPosition", [](TvRowSlider* s) { return s->getContainerPosition(); });
        b.method("getRowContainer", [](TvRowSlider* s) { return s->getRowContainer(); });
    }
}

}  // namespace tavrin
