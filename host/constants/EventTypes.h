#pragma once
// The event types registered at load time, one global int per name.
//
// The variables start with the numbers the registry gives them (the list
// order below, from 10001), so code that reads one during another module's
// static initialisation already sees the right value; the registration
// objects (sInt + name) then write the registry's number into them.

#define CORVEL_LOAD_TIME_EVENT_TYPES(X)               \
    X(EVT_APPLICATION_ENTER_BACKGROUND, 10001)        \
    X(EVT_APPLICATION_ENTER_FOREGROUND, 10002)        \
    X(TOUCH_EVENT_DOWN, 10003)                        \
    X(TOUCH_EVENT_UP, 10004)                          \
    X(TOUCH_EVENT_UP_ANYWAY, 10005)                   \
    X(TOUCH_EVENT_CLICK, 10006)                       \
    X(TOUCH_EVENT_CLICK_ACCURATE, 10007)              \
    X(TOUCH_EVENT_CLICK_ANYWAY, 10008)                \
    X(TOUCH_EVENT_MOVE, 10009)                        \
    X(TOUCH_EVENT_MOVE_SENSITIVE, 10010)              \
    X(TOUCH_EVENT_MOVE_ROLL, 10011)                   \
    X(TOUCH_EVENT_MOVE_ROLL_OUT, 10012)               \
    X(TOUCH_EVENT_MOVE_ROLL_IN, 10013)                \
    X(MUTITOUCH_EVENT_BEGIN, 10014)                   \
    X(MUTITOUCH_EVENT_MOVE, 10015)                    \
    X(MUTITOUCH_EVENT_END, 10016)                     \
    X(CONTROL_EVENT_VALUECHANGED, 10017)              \
    X(SCROLLVIEW_BEGIN_DRAGGING, 10018)               \
    X(SCROLLVIEW_BEGIN_SCROLLING, 10019)              \
    X(SCROLLVIEW_DID_SCROLL, 10020)                   \
    X(SCROLLVIEW_DID_END_DRAGGING, 10021)             \
    X(SCROLLVIEW_DID_END_DECELERATING, 10022)         \
    X(SCROLLVIEW_DID_PAGE_CHANGED, 10023)             \
    X(TABLEVIEW_DID_SELECTED, 10024)                  \
    X(CHAT_EVENT_INIT, 10025)                         \
    X(CHAT_EVENT_SENT, 10026)                         \
    X(CHAT_EVENT_RECEIVED, 10027)                     \
    X(CHAT_EVENT_DISCONNECT, 10028)                   \
    X(CHAT_EVENT_LEFT, 10029)                         \
    X(SCROLLVIEW_DID_REACH_BEGIN_EDGE, 10030)         \
    X(SCROLLVIEW_DID_REACH_END_EDGE, 10031)           \
    X(EDITBOX_KEYBOARD_WILL_SHOW, 10032)              \
    X(EDITBOX_KEYBOARD_DID_SHOW, 10033)               \
    X(EDITBOX_KEYBOARD_WILL_HIDE, 10034)              \
    X(EDITBOX_KEYBOARD_DID_HIDE, 10035)               \
    X(EVT_INSERT_TEXT, 10036)                         \
    X(EVT_SCROLLER_MOVE, 10037)                       \
    X(EVT_SCROLLER_DELAY_INIT_REQUIRE_ELEMENT, 10038) \
    X(EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE, 10039) \
    X(EVT_TABCONTROL_CHANGE_SELECT, 10040)

#define CORVEL_DECLARE_EVENT_TYPE(name, number) extern int name;
CORVEL_LOAD_TIME_EVENT_TYPES(CORVEL_DECLARE_EVENT_TYPE)
#undef CORVEL_DECLARE_EVENT_TYPE

namespace tavrin {
// Number of names registered at load time.
constexpr int kLoadTimeEventTypeCount = 40;
}  // namespace tavrin
