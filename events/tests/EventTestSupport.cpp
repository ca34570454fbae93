/*
 * Turns each event a listener hears into one line of the shared log, with the touch type's name
 * when asked, so that tests can compare whole sequences as text.
 */
#include "EventTestSupport.h"

#include "host/constants/EventTypes.h"

namespace eventtest {

void Recorder::onEvent(tavrin::TvEvent* event) {
    log->push_back(withType ? name + ":" + touchTypeName(event->eventType) : name);
    // Runs after the line is logged, so events raised inside the handler appear below the one that
    // caused them.
    if (onHear) onHear(event);
}

std::string touchTypeName(int type) {
    // Filled on each call, so it uses the constants' values at that moment.
    const std::pair<int, const char*> names[] = {
        {TOUCH_EVENT_DOWN, "DOWN"},
        {TOUCH_EVENT_UP, "UP"},
        {TOUCH_EVENT_UP_ANYWAY, "UP_ANYWAY"},
        {TOUCH_EVENT_CLICK, "CLICK"},
        {TOUCH_EVENT_CLICK_ACCURATE, "CLICK_ACCURATE"},
        {TOUCH_EVENT_CLICK_ANYWAY, "CLICK_ANYWAY"},
        {TOUCH_EVENT_MOVE, "MOVE"},
        {TOUCH_EVENT_MOVE_SENSITIVE, "MOVE_SENSITIVE"},
        {TOUCH_EVENT_MOVE_ROLL, "MOVE_ROLL"},
        {TOUCH_EVENT_MOVE_ROLL_OUT, "ROLL_OUT"},
        {TOUCH_EVENT_MOVE_ROLL_IN, "ROLL_IN"},
        {MUTITOUCH_EVENT_BEGIN, "MULTI_BEGIN"},
        {MUTITOUCH_EVENT_MOVE, "MULTI_MOVE"},
        {MUTITOUCH_EVENT_END, "MULTI_END"},
    };
    for (const auto& entry : names) {
        if (entry.first == type) return entry.second;
    }
    return std::to_string(type);
}

}  // namespace eventtest
