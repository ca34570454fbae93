/*
 * Finds or creates the dispatcher that belongs to an engine object, using the object's id as the
 * registry key. Each call taking an object logs a null one and returns false or null. The casts
 * from the registry rely on entries being TvBaseEventDispatcher objects, so another kind must not
 * be registered under an object's id.
 */
#include "events/dispatch/TvObjectEventDispathcerCenter.h"

#include "engine/base/Log.h"
#include "events/dispatch/EventDispatcherRegistry.h"
#include "events/dispatch/TvBaseEventDispatcher.h"

namespace tavrin {

TvObjectEventDispathcerCenter* TvObjectEventDispathcerCenter::instance() {
    static TvObjectEventDispathcerCenter* shared = new TvObjectEventDispathcerCenter();
    return shared;
}

bool TvObjectEventDispathcerCenter::haveEventDispatcherByNode(engine::Ref* object) {
    if (!object) {
        engine::log("panic panic: node is null at TvTouchEventCenter::haveEventDispatcherByNode");
        return false;
    }
    return isHaveEventDispatcher(object);
}

TvBaseEventDispatcher* TvObjectEventDispathcerCenter::createOrGetEventDispatcherByNode(engine::Ref* object) {
    if (!object) {
        engine::log("panic panic: node is null at TvTouchEventCenter::createOrGetEventDispatcherByNode");
        return nullptr;
    }
    if (ITvEventDispatcher* existing = registry::find(object->getObjectId())) {
        return static_cast<TvBaseEventDispatcher*>(existing);
    }
    auto* dispatcher = new TvBaseEventDispatcher(object);
    if (!registry::insert(object->getObjectId(), dispatcher)) {
        // This release gives up the reference from construction, as the registry did not take it
        // over.
        dispatcher->release();  // registered meanwhile: keep the first one
        return static_cast<TvBaseEventDispatcher*>(registry::find(object->getObjectId()));
    }
    // The pointer is returned without an extra reference; a caller that keeps it must count it, as
    // TvBaseNode does.
    return dispatcher;
}

TvBaseEventDispatcher* TvObjectEventDispathcerCenter::getEventDispatcherByNode(engine::Ref* object) {
    if (!object) {
        engine::log("panic panic: node is null at TvTouchEventCenter::getEventDispatcherByNode");
        return nullptr;
    }
    return static_cast<TvBaseEventDispatcher*>(registry::find(object->getObjectId()));
}

}  // namespace tavrin
