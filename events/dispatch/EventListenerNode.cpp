/*
 * Fills in a listener record and gives back its script references when the record is deleted.
 */
#include "events/dispatch/EventListenerNode.h"

#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

EventListenerNode::EventListenerNode(int priority_, SEL_TvEventHandler selector_, engine::Ref* target_,
                                     int scriptHandler_)
    : priority(priority_), selector(selector_), target(target_), scriptHandler(scriptHandler_) {}

EventListenerNode::~EventListenerNode() {
    // Without a handler the target slot holds a real object pointer, not a script reference to
    // release.
    if (scriptHandler > 0) {
        if (TvLuaEngine* bridge = TvLuaEngine::current()) {
            bridge->unRegisterTvFunctionTarget(scriptTarget());
            bridge->unRegisterTvFunction(scriptHandler);
        }
    }
}

}  // namespace tavrin
