#pragma once
// The root script class `Object` (every counted engine object).

#include <lua.hpp>

#include "engine/base/Ref.h"
#include "engine/script/ScriptType.h"

namespace engine {
namespace script {

void registerObjectBindings(lua_State* L);

}  // namespace script
}  // namespace engine
