#pragma once
// Attaches dispatchers to engine objects through the registry.

#include "engine/base/Ref.h"

namespace tavrin {

class TvBaseEventDispatcher;

class TvObjectEventDispathcerCenter : public engine::Ref {
public:
    // Created on first use, never released.
    static TvObjectEventDispathcerCenter* instance();
    CORVEL_SCRIPT_OBJECT("TvObjectEventDispathcerCenter", engine::Ref);

    bool haveEventDispatcherByNode(engine::Ref* object);
    // The object's dispatcher, made and registered on first use (the
    // registry entry holds the only reference it is created with).
    TvBaseEventDispatcher* createOrGetEventDispatcherByNode(engine::Ref* object);
    // Never creates: null when the object has none.
    TvBaseEventDispatcher* getEventDispatcherByNode(engine::Ref* object);

private:
    TvObjectEventDispathcerCenter() = default;
};

}  // namespace tavrin
