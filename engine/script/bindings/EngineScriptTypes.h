#pragma once
// The script value types and the root class Object, which every engine
// binding uses (each bound class declares its own script type).

#include "engine/script/ObjectBindings.h"
#include "engine/script/ScriptType.h"
#include "engine/script/bindings/GeometryBindings.h"
