#include "engine/script/ObjectBindings.h"

#include <cstring>

#include "engine/script/Binding.h"

namespace engine {
namespace script {

namespace {
// The registered type name of the value at `index` (null when it has none).
const char* scriptTypeOf(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(L, -1);  // kept alive by the registry
    lua_pop(L, 1);
    return name;
}

// tolua.cast(value, "Type") for our values. tolua's own cast would wrap the
// raw pointer in a value of its own that nobody clears when the object dies;
// ours hands back the object's one script value instead. A cast to a base
// keeps the value's type; a cast to a derived class is allowed only when
// the object is of that class (otherwise nil, never a mistyped value).
int castValue(lua_State* L) {
    ScriptBox* box = toScriptBox(L, 1);
    if (!box) {
        // Not one of ours (nil, or a value tolua made): tolua's cast.
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, 1);
        return 1;
    }
    const char* target = luaL_checkstring(L, 2);
    if (std::strncmp(target, "const ", 6) == 0) target += 6;
    const char* current = scriptTypeOf(L, 1);
    if (!box->pointer || !current) {
        lua_pushnil(L);
        return 1;
    }
    if (isScriptKindOf(L, current, target)) {
        lua_pushvalue(L, 1);
        return 1;
    }
    if (box->kind == ScriptBox::kObject && isScriptKindOf(L, target, current)) {
        auto* object = static_cast<Ref*>(box->pointer);
        const char* own = object->getScriptClassName();
        ObjectTable* table = ObjectTable::of(L);
        if (table && own && isScriptKindOf(L, own, target)) {
            table->push(L, object, target);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

// tolua.isnull(value): true for nil and for objects whose native side is gone.
int isNullValue(lua_State* L) {
    ScriptBox* box = toScriptBox(L, 1);
    bool null = lua_isnoneornil(L, 1);
    if (box) null = box->pointer == nullptr;
    else if (lua_isuserdata(L, 1) && lua_objlen(L, 1) >= sizeof(void*)) null = *static_cast<void**>(lua_touserdata(L, 1)) == nullptr;
    lua_pushboolean(L, null);
    return 1;
}

void replaceToluaFunctions(lua_State* L) {
    lua_getglobal(L, "tolua");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "cast");
    lua_pushcclosure(L, &castValue, 1);
    lua_setfield(L, -2, "cast");
    lua_pushcfunction(L, &isNullValue);
    lua_setfield(L, -2, "isnull");
    lua_pop(L, 1);
    BindingCatalog& catalog = BindingCatalog::instance();
    catalog.add(BoundEntry::kGlobalFunction, "", "tolua.cast",
                "tolua.cast(value, string) -> value|nil (the object's own value; nil when it is not of that class)");
    catalog.add(BoundEntry::kGlobalFunction, "", "tolua.isnull",
                "tolua.isnull(value) -> boolean (true for nil and for objects whose native side is gone)");
}
}  // namespace

void registerObjectBindings(lua_State* L) {
    replaceToluaFunctions(L);
    Registration reg(L);
    ClassBinder<Ref>(reg)
        .method("retain", [](Ref* self) { self->retain(); })
        .method("release", [](Ref* self) { self->release(); })
        .method("autorelease", [](Ref* self) { self->autorelease(); })
        .method("getReferenceCount", [](Ref* self) { return self->getReferenceCount(); })
        .method("retainCount", [](Ref* self) { return self->getReferenceCount(); })
        .method("getObjectId", [](Ref* self) { return self->getObjectId(); })
        .method("getScriptClassName", [](Ref* self) { return self->getScriptClassName(); })
        // False once the native object is gone (the one call that does not
        // raise on a destroyed object).
        .staticFunction("isAlive", [](AnyValue v) {
            ScriptBox* box = toScriptBox(v.L, v.index);
            return box && box->pointer != nullptr;
        });
}

}  // namespace script
}  // namespace engine
