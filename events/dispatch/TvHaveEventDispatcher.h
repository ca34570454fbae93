#pragma once
// Mix-in for classes that raise events on a dispatcher they hold: the
// typed dispatch calls build an event only when someone listens.

#include <string>

#include "engine/base/Ref.h"

namespace tavrin {

class ITvEventDispatcher;
class TvEvent;

class TvHaveEventDispatcher {
public:
    virtual ~TvHaveEventDispatcher() = default;

    bool dispatch(TvEvent* event);
    bool dispatch(int type);
    bool dispatch(int type, int value);
    bool dispatch(int type, engine::Ref* object);
    bool dispatch(int type, const std::string& value);

protected:
    // Set by the class that mixes this in; not counted here.
    ITvEventDispatcher* m_pEventDispatcher = nullptr;
};

}  // namespace tavrin
