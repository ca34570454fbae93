#pragma once
// A native listener: a member function of an engine object taking the event.

#include "engine/base/Ref.h"

namespace tavrin {

class TvEvent;

using SEL_TvEventHandler = void (engine::Ref::*)(TvEvent*);

}  // namespace tavrin

// &Class::member as a listener selector (Class derives from engine::Ref).
#define tv_event_selector(_SELECTOR) static_cast<tavrin::SEL_TvEventHandler>(&_SELECTOR)
