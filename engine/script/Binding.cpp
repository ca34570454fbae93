#include "engine/script/Binding.h"

#include <new>

#include "engine/base/Log.h"

namespace engine {
namespace script {

namespace {
const char kOverloadSetType[] = "corvel.OverloadSet";
const char kPlainValuesKey[] = "corvel.plainValues";

int destroyOverloadSet(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, 1));
    set->~OverloadSet();
    return 0;
}

int dispatch(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    const size_t count = set->overloads.size();
    tolua_Error firstError;
    std::memset(&firstError, 0, sizeof firstError);
    for (size_t i = count; i-- > 0;) {
        tolua_Error err;
        std::memset(&err, 0, sizeof err);
        if (set->overloads[i].check(L, &err)) return set->overloads[i].call(L, set->name.c_str());
        if (i == 0) firstError = err;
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
    if (luaL_newmetatable(L, kOverloadSetType)) {
        lua_pushcfunction(L, &destroyOverloadSet);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, &dispatch, 1);
    lua_rawset(L, -3);
}

Registration::Registration(lua_State* L) : m_state(L) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
}

Registration::~Registration() { tolua_endmodule(m_state); }

Registration& Registration::constant(const char* name, double value) {
    tolua_constant(m_state, name, value);
    char text[64];
    std::snprintf(text, sizeof text, "%s = %.17g", name, value);
    BindingCatalog::instance().add(BoundEntry::kConstant, "", name, text);
    return *this;
}

void declareClass(lua_State* L, const char* name, const char* base) {
    tolua_usertype(L, name);
    tolua_cclass(L, name, name, base, nullptr);
    // Our boxes carry their own ownership; their finaliser replaces tolua's.
    for (const char* prefix : {"", "const "}) {
        std::string key = std::string(prefix) + name;
        luaL_getmetatable(L, key.c_str());
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, &ObjectTable::collect);
            lua_setfield(L, -2, "__gc");
        }
        lua_pop(L, 1);
    }
}

void beginClass(lua_State* L, const char* name, const char* base) {
    // Classes live in the global table; one begun while another class is
    // still open is declared globally all the same.
    const bool nested = !lua_rawequal(L, -1, LUA_GLOBALSINDEX);
    if (nested) {
        log("script bindings: class '%s' begun while another class is open", name);
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
    declareClass(L, name, base);
    tolua_beginmodule(L, name);
    if (nested) lua_remove(L, -2);  // endClass pops the class table only
}

void endClass(lua_State* L) { tolua_endmodule(L); }

void pushPlainObject(lua_State* L, void* object, const char* typeName) {
    lua_getfield(L, LUA_REGISTRYINDEX, kPlainValuesKey);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kPlainValuesKey);
    }
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    ScriptBox* box = toScriptBox(L, -1);
    if (box && box->pointer == object && !box->collected) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    box = static_cast<ScriptBox*>(lua_newuserdata(L, sizeof(ScriptBox)));
    box->pointer = object;
    box->magic = ScriptBox::kMagic;
    box->objectId = 0;
    box->kind = ScriptBox::kValue;
    box->scriptOwned = false;
    box->collected = false;
    luaL_getmetatable(L, typeName);
    finishBox(L, -2);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

int deleteObject(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "Object", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'delete'.", &err);
    }
    if (isDestroyedObject(L, 1) || lua_isnil(L, 1)) luaL_error(L, "invalid 'self' in function 'delete'");
    if (ObjectTable* table = ObjectTable::of(L)) table->releaseOwnership(L, 1);
    return 0;
}

}  // namespace script
}  // namespace engine
