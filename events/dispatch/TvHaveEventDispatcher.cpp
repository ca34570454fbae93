/*
 * Forwards events to the held dispatcher after asking whether it has a listener for the type.
 * Without a dispatcher or a listener the answer is false; otherwise the dispatcher's own result is
 * returned.
 */
#include "events/dispatch/TvHaveEventDispatcher.h"

#include "events/dispatch/ITvEventDispatcher.h"
#include "events/dispatch/TvEvent.h"

namespace tavrin {

bool TvHaveEventDispatcher::dispatch(TvEvent* event) {
    // The null test comes first because the type is read from the event itself.
    if (!event || !m_pEventDispatcher || !m_pEventDispatcher->hasEventListener(event->eventType)) return false;
    return m_pEventDispatcher->dispatchEvent(event);
}

bool TvHaveEventDispatcher::dispatch(int type) {
    if (!m_pEventDispatcher || !m_pEventDispatcher->hasEventListener(type)) return false;
    return m_pEventDispatcher->dispatchEvent(TvEvent::gerTvEvent(type));
}

bool TvHaveEventDispatcher::dispatch(int type, int value) {
    if (!m_pEventDispatcher || !m_pEventDispatcher->hasEventListener(type)) return false;
    return m_pEventDispatcher->dispatchEvent(TvEvent::gerTvEvent(type, value));
}

bool TvHaveEventDispatcher::dispatch(int type, engine::Ref* object) {
    if (!m_pEventDispatcher || !m_pEventDispatcher->hasEventListener(type)) return false;
    // The event holds the bare pointer, so the object has to stay alive for as long as a listener
    // may read it.
    return m_pEventDispatcher->dispatchEvent(TvEvent::gerTvEvent(type, object));
}

bool TvHaveEventDispatcher::dispatch(int type, const std::string& value) {
    if (!m_pEventDispatcher || !m_pEventDispatcher->hasEventListener(type)) return false;
    return m_pEventDispatcher->dispatchEvent(TvEvent::gerTvEvent(type, value));
}

}  // namespace tavrin
