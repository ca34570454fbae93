#pragma once
// Script class names of the event, node and touch classes.

#include "engine/script/ScriptType.h"
#include "events/dispatch/ITvEventDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "events/node/TvBaseNode.h"
#include "events/touch/TvAccelerometer.h"
#include "events/touch/TvMutiTouchDelegate.h"
#include "events/touch/TvTouchDelegate.h"
#include "events/touch/TvTouchEvent.h"

CORVEL_SCRIPT_TYPE(tavrin::TvEvent, "TvEvent")
CORVEL_SCRIPT_TYPE(tavrin::TvEventInt, "TvEventInt")
CORVEL_SCRIPT_TYPE(tavrin::TvEventString, "TvEventString")
CORVEL_SCRIPT_TYPE(tavrin::TvEventObject, "TvEventObject")
CORVEL_SCRIPT_TYPE(tavrin::ITvEventDispatcher, "ITvEventDispatcher")
CORVEL_SCRIPT_TYPE(tavrin::TvBaseEventDispatcher, "TvBaseEventDispatcher")
CORVEL_SCRIPT_TYPE(tavrin::TvObjectEventDispathcerCenter, "TvObjectEventDispathcerCenter")
CORVEL_SCRIPT_TYPE(tavrin::TvBaseNode, "TvBaseNode")
CORVEL_SCRIPT_TYPE(tavrin::TvTouchEvent, "TvTouchEvent")
CORVEL_SCRIPT_TYPE(tavrin::TvAcceleration, "TvAcceleration")
CORVEL_SCRIPT_TYPE(tavrin::TvAccelerometer, "TvAccelerometer")
CORVEL_SCRIPT_TYPE(tavrin::TvTouchDelegate, "TvTouchDelegate")
CORVEL_SCRIPT_TYPE(tavrin::TvMutiTouchDelegate, "TvMutiTouchDelegate")
