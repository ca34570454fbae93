#pragma once
// Script value types: Point, Size, Rect, Color3B, Color4B, Color4F.

#include <lua.hpp>

#include "engine/math/Geometry.h"
#include "engine/script/ScriptType.h"

CORVEL_SCRIPT_VALUE_TYPE(engine::Point, "Point")
CORVEL_SCRIPT_VALUE_TYPE(engine::Size, "Size")
CORVEL_SCRIPT_VALUE_TYPE(engine::Rect, "Rect")
CORVEL_SCRIPT_VALUE_TYPE(engine::Color3B, "Color3B")
CORVEL_SCRIPT_VALUE_TYPE(engine::Color4B, "Color4B")
CORVEL_SCRIPT_VALUE_TYPE(engine::Color4F, "Color4F")

namespace engine {
namespace script {

void registerGeometryBindings(lua_State* L);

}  // namespace script
}  // namespace engine
