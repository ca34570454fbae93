/*
 * Holds what must outlast a single call: the text of a detailed argument error, in a thread-local
 * string, and a per-state cache of boxes for plain native objects, keyed by address. A tolua_Error
 * whose array field is 2 points into that string. Pushing the same address again yields the same
 * script value while its box lives.
 */
#include "engine/script/ArgumentKinds.h"

namespace engine {
namespace script {

namespace {
const char kPlainValuesKey[] = "corvel.plainValues";
// tolua's own errors use 0 and 1 ("array of").
constexpr int kDetailedError = 2;

std::string& detailText() {
    static thread_local std::string text;
    return text;
}
}  // namespace

void setDetailedError(tolua_Error* err, int index, const std::string& detail) {
    detailText() = detail;
    err->index = index;
    err->array = kDetailedError;
    err->type = detailText().c_str();
}

const char* detailOf(const tolua_Error& err) { return err.array == kDetailedError ? err.type : nullptr; }

void pushPlainObject(lua_State* L, void* object, const char* typeName) {
    lua_getfield(L, LUA_REGISTRYINDEX, kPlainValuesKey);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        // Weak values let an unused box be collected; strong ones would keep it for the life of
        // the state.
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kPlainValuesKey);
    }
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    ScriptBox* box = toScriptBox(L, -1);
    // A miss or a stale box falls through to a new box, which replaces the entry.
    if (box && box->pointer == object && !box->collected) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    box = pushScriptBox(L, object, ScriptBox::kValue, 0, false);
    luaL_getmetatable(L, typeName);
    finishBox(L, -2);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

}  // namespace script
}  // namespace engine
