#pragma once
// The bound event, node and touch classes (each declares its script type).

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

