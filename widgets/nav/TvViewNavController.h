#pragma once
// A tab control and a stack view joined: clicking the i-th button shows
// the i-th page. With remembered positions (pages that are grid scrollers)
// each page comes back where it was left.

#include <map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "engine/nodes/Node.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "widgets/nav/TvStackView.h"
#include "widgets/nav/TvTabControl.h"

namespace tavrin {

class TvEvent;

class TvViewNavController : public engine::Ref {
public:
    static TvViewNavController* node(engine::Node* container, engine::Array* buttons, engine::Array* views, int index,
                                     bool rememberPositions);
    static TvViewNavController* create(engine::Node* container, engine::Array* buttons, engine::Array* views,
                                       int index, bool rememberPositions) {
        return node(container, buttons, views, index, rememberPositions);
    }
    // Takes its click listeners off the buttons, which may outlive it.
    ~TvViewNavController() override;
    CORVEL_SCRIPT_OBJECT("TvViewNavController", engine::Ref);

    void changeSelectIndex(int index);
    void changeNav(TvBaseButton* button);
    int getCurrentSelectIndex() const { return m_pStackView->getCurrentShowIndex(); }
    TvStackView* getStackView() const { return m_pStackView.get(); }
    TvTabControl* getTabControl() const { return m_pTabControl.get(); }
    // The click listener on every button.
    void onBtnClick(TvEvent* event);

private:
    TvViewNavController(engine::Node* container, engine::Array* buttons, engine::Array* views, bool rememberPositions);

    engine::RefPtr<TvStackView> m_pStackView;
    engine::RefPtr<TvTabControl> m_pTabControl;
    bool m_bRememberPositions;
    std::map<int, engine::Point> m_mSavedPositions;
    // The dispatchers this controller listens on (kept: a button may go first).
    std::vector<engine::RefPtr<TvBaseEventDispatcher>> m_vListenedDispatchers;
};

}  // namespace tavrin
