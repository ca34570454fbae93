/*
 * Adds global functions, constants and class members to tolua's tables and records them in the
 * binding catalog. A Registration keeps the global table on the script stack for its whole life; a
 * class is declared there first, and each member call then reopens the class table by name,
 * registers and closes it. This works only while the global table is back on top between calls.
 * Read-only class variables and `delete` get handlers written here.
 */
#include "engine/script/Binding.h"

#include "engine/base/Log.h"
#include "engine/script/ClassTableEvents.h"

namespace engine {
namespace script {

Registration::Registration(lua_State* L) : m_state(L) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
}

Registration::~Registration() { tolua_endmodule(m_state); }

void Registration::addFunction(const char* name, Overload overload) {
    // Described before the move below, after which `overload` can no longer be relied on.
    BindingCatalog::instance().add(BoundEntry::kGlobalFunction, "", name, describeOverload(name, overload));
    addOverload(m_state, name, std::move(overload));
}

Registration& Registration::constant(const char* name, double value) {
    tolua_constant(m_state, name, value);
    char text[64];
    // 17 significant digits are enough to read the same double back: 0.1 is recorded as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%s = %.17g", name, value);
    BindingCatalog::instance().add(BoundEntry::kConstant, "", name, text);
    return *this;
}

// A metatable under the type's name marks it as registered. If B derives from A and only A is
// registered, asking for B gives "A"; if neither is, B's own name comes back.
const char* registeredBaseName(lua_State* L, const ScriptTypeRecord* record) {
    for (const ScriptTypeRecord* r = record; r; r = r->base) {
        luaL_getmetatable(L, r->name);
        const bool known = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (known) return r->name;
    }
    return record ? record->name : "";
}

void declareClass(lua_State* L, const char* name, const char* base) {
    tolua_usertype(L, name);
    tolua_cclass(L, name, name, base, nullptr);
    installClassTableEvents(L, name);
    // Our boxes carry their own ownership; their finaliser replaces tolua's.
    for (const char* prefix : {"", "const "}) {
        // For a class X, tolua_usertype also makes a metatable "const X" for const objects, so
        // both need the finaliser, and only after that call do they exist.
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
    // The stack is now outer class, globals, new class; dropping the globals lets endClass's
    // single pop uncover the outer class again.
    if (nested) lua_remove(L, -2);  // endClass pops the class table only
}

void endClass(lua_State* L) { tolua_endmodule(L); }

void addClassFunction(lua_State* L, const char* className, BoundEntry::Kind kind, const char* name,
                      Overload overload) {
    BindingCatalog::instance().add(kind, className, name,
                                   describeOverload(std::string(className) + ":" + name, overload));
    ClassScope scope(L, className);
    addOverload(L, name, std::move(overload));
}

void addClassField(lua_State* L, const char* className, const char* name, lua_CFunction get, lua_CFunction set,
                   const std::string& description) {
    {
        ClassScope scope(L, className);
        tolua_variable(L, name, get, set);
    }
    BindingCatalog::instance().add(BoundEntry::kField, className, name, description);
}

namespace {
// The setter of a read-only class variable (upvalues: class and variable
// name); the message points at the script's assignment.
int refuseAssignment(lua_State* L) {
    // Level 1 is the caller of this setter, the table event; level 2 is the script code that made
    // the assignment.
    luaL_where(L, 2);
    lua_pushfstring(L, "%s.%s is read only", lua_tostring(L, lua_upvalueindex(1)),
                    lua_tostring(L, lua_upvalueindex(2)));
    lua_concat(L, 2);
    return lua_error(L);
}
}  // namespace

void addClassVariable(lua_State* L, const char* className, const char* name, lua_CFunction get, lua_CFunction set,
                      const std::string& description) {
    {
        ClassScope scope(L, className);
        tolua_variable(L, name, get, set);
        if (!set) {
            lua_pushliteral(L, ".set");
            // A raw read, so that a `.set` table inherited from a base class is not picked up and
            // changed in place of this class's own.
            lua_rawget(L, -2);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushliteral(L, ".set");
                lua_pushvalue(L, -2);
                lua_rawset(L, -4);
            }
            lua_pushstring(L, name);
            lua_pushstring(L, className);
            lua_pushstring(L, name);
            lua_pushcclosure(L, &refuseAssignment, 2);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
    }
    BindingCatalog::instance().add(BoundEntry::kField, className, name, description);
}

void addClassConstant(lua_State* L, const char* className, const char* name, double value) {
    {
        ClassScope scope(L, className);
        tolua_constant(L, name, value);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s = %.17g", name, value);
    BindingCatalog::instance().add(BoundEntry::kConstant, className, name, text);
}

void addClassDestructor(lua_State* L, const char* className) {
    {
        ClassScope scope(L, className);
        lua_pushstring(L, "delete");
        lua_pushcfunction(L, &deleteObject);
        lua_rawset(L, -3);
    }
    BindingCatalog::instance().add(BoundEntry::kMethod, className, "delete", std::string(className) + ":delete()");
}

int deleteObject(lua_State* L) {
    tolua_Error err;
    // nil passes tolua's type check, so it is refused separately below, along with destroyed
    // objects; an extra argument is refused here.
    if (!tolua_isusertype(L, 1, "Object", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'delete'.", &err);
    }
    if (isDestroyedObject(L, 1) || lua_isnil(L, 1)) luaL_error(L, "invalid 'self' in function 'delete'");
    // In a state without an object table the call returns quietly and releases nothing.
    if (ObjectTable* table = ObjectTable::of(L)) table->releaseOwnership(L, 1);
    return 0;
}

}  // namespace script
}  // namespace engine
