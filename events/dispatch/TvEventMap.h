#pragma once
// Remembers the listeners one object placed on dispatchers (its own and
// others') so that all of them can be removed in one call when the object
// goes away.

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "events/dispatch/EventSelector.h"
#include "events/dispatch/ITvEventDispatcher.h"

namespace tavrin {

struct EventMapNode {
    int priority;
    SEL_TvEventHandler selector;
    engine::Ref* target;
    // Counted: a foreign dispatcher may lose its owner before this map goes;
    // it then stays alive, inert, until the record is dropped.
    engine::RefPtr<ITvEventDispatcher> dispatcher;
};

class ITvEventMap : public engine::Ref {
public:
    virtual void mapListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                             SEL_TvEventHandler selector, int priority) = 0;
    virtual void unmapListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                               SEL_TvEventHandler selector) = 0;
    virtual void unmapListeners() = 0;
};

class TvEventMap : public ITvEventMap {
public:
    // Bound to the owning object's own dispatcher (kept counted).
    explicit TvEventMap(ITvEventDispatcher* ownDispatcher);
    // Unmaps every recorded listener.
    ~TvEventMap() override;
    CORVEL_SCRIPT_OBJECT("TvEventMap", ITvEventMap);

    void mapListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target, SEL_TvEventHandler selector,
                     int priority) override;
    void unmapListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                       SEL_TvEventHandler selector) override;
    void unmapListeners() override;

    ITvEventDispatcher* getDispatcher() const { return m_pDispatcher.get(); }

private:
    engine::RefPtr<ITvEventDispatcher> m_pDispatcher;
    std::map<int, std::vector<EventMapNode*>> m_mRecords;
};

}  // namespace tavrin
