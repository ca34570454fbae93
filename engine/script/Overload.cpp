/*
 * Lets one script function name stand for several C++ callables and picks the one that fits each
 * call. addOverload keeps the callables of a name in a Lua userdata, which is the upvalue of the C
 * function dispatch. On a call, dispatch goes from the newest registration to the oldest: fits
 * checks the argument types without converting them, then call refuses destroyed objects and runs
 * the trampoline. describeOverload reads the same parameter tables to write a signature.
 */
#include "engine/script/Overload.h"

#include <cstdio>
#include <vector>

namespace engine {
namespace script {

namespace {
const char kOverloadSetType[] = "corvel.OverloadSet";

struct OverloadSet {
    std::string name;
    std::vector<Overload> overloads;
};

// Lua frees the userdata block itself, so only the destructor runs here; it releases the name and
// the vector.
int destroyOverloadSet(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, 1));
    set->~OverloadSet();
    return 0;
}

// Whether the arguments fit `overload`; `err` tells why not.
bool fits(lua_State* L, const Overload& overload, tolua_Error* err) {
    if (overload.kind == CallKind::kMethod) {
        if (!tolua_isusertype(L, 1, overload.className, 0, err)) return false;
    } else if (overload.kind == CallKind::kStatic) {
        if (!tolua_isusertable(L, 1, overload.className, 0, err)) return false;
    }
    // Slot 1 holds `self` or the class table except for globals. Parameters without a check do not
    // advance the position: for a method taking (LuaState, int, string) the int is at 2, the
    // string at 3, and slot 4 must be empty.
    int position = overload.kind == CallKind::kGlobal ? 1 : 2;
    for (size_t i = 0; i < overload.parameterCount; ++i) {
        const Parameter& parameter = overload.parameters[i];
        if (!parameter.check) continue;
        if (!parameter.check(L, position, err)) return false;
        ++position;
    }
    return tolua_isnoobj(L, position, err);
}

// Raises for a destroyed `self` or object argument, then calls.
int call(lua_State* L, const Overload& overload, const char* name) {
    if (overload.kind == CallKind::kMethod && !tolua_tousertype(L, 1, nullptr)) raiseInvalidSelf(L, name);
    int position = overload.kind == CallKind::kGlobal ? 1 : 2;
    for (size_t i = 0; i < overload.parameterCount; ++i) {
        const Parameter& parameter = overload.parameters[i];
        if (!parameter.check) continue;
        if (parameter.isObject && isDestroyedObject(L, position)) raiseDestroyedArgument(L, name, position);
        ++position;
    }
    return overload.call(L, overload);
}

int dispatch(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    tolua_Error firstError;
    std::memset(&firstError, 0, sizeof firstError);
    // With two overloads this visits index 1, then 0, so firstError ends up describing the
    // overload registered first.
    for (size_t i = set->overloads.size(); i-- > 0;) {
        tolua_Error err;
        std::memset(&err, 0, sizeof err);
        if (fits(L, set->overloads[i], &err)) return call(L, set->overloads[i], set->name.c_str());
        if (i == 0) firstError = err;
    }
    if (const char* detail = detailOf(firstError)) {
        luaL_error(L, "error in function '%s'.\n     argument #%d %s\n", set->name.c_str(), firstError.index, detail);
    }
    char message[256];
    std::snprintf(message, sizeof message, "#ferror in function '%s'.", set->name.c_str());
    tolua_error(L, message, &firstError);
    return 0;
}
}  // namespace

void addOverload(lua_State* L, const char* name, Overload overload) {
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    // The upvalue is pushed only when the first test holds. A match therefore leaves two values to
    // pop, and any other value just one, which the new closure then replaces.
    if (lua_tocfunction(L, -1) == &dispatch && lua_getupvalue(L, -1, 1)) {
        auto* set = static_cast<OverloadSet*>(lua_touserdata(L, -1));
        set->overloads.push_back(std::move(overload));
        lua_pop(L, 2);
        return;
    }
    lua_pop(L, 1);

    lua_pushstring(L, name);
    void* memory = lua_newuserdata(L, sizeof(OverloadSet));
    auto* set = new (memory) OverloadSet();
    set->name = name;
    set->overloads.push_back(std::move(overload));
    // The metatable is pushed whether or not it is new, but __gc needs setting only the first
    // time.
    if (luaL_newmetatable(L, kOverloadSetType)) {
        lua_pushcfunction(L, &destroyOverloadSet);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, &dispatch, 1);
    lua_rawset(L, -3);
}

std::string describeOverload(const std::string& prefix, const Overload& overload) {
    std::string text = prefix + "(";
    std::vector<std::string> results;
    if (overload.resultType) results.push_back(overload.resultType());
    bool first = true;
    for (size_t i = 0; i < overload.parameterCount; ++i) {
        const Parameter& parameter = overload.parameters[i];
        if (!parameter.check) continue;
        if (!first) text += ", ";
        first = false;
        text += parameter.typeName();
        // An out parameter is listed twice: with & among the arguments, and again after the
        // callable's own result.
        if (parameter.isOut) {
            text += "&";
            results.push_back(parameter.typeName());
        }
    }
    text += ")";
    if (!results.empty()) {
        text += " -> ";
        for (size_t i = 0; i < results.size(); ++i) text += (i ? ", " : "") + results[i];
    }
    return text;
}

}  // namespace script
}  // namespace engine
