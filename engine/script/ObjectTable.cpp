/*
 * Gives each counted native object one script value, a box, and keeps the two lifetimes in step. A
 * push looks the object's id up in a weak Lua table and makes a new box only when no usable one is
 * there. If the object dies first, the destruction hook clears the box's pointer; if the box is
 * collected first, it is forgotten and any reference it owned is released. The hook finds boxes
 * through m_boxes, which m_mutex guards, and needs no Lua call.
 */
#include "engine/script/ObjectTable.h"

#include <tolua++.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {
namespace script {

namespace {
const char kTableKey[] = "corvel.objectTable";
const char kValuesKey[] = "corvel.objectValues";
}  // namespace

bool isScriptKindOf(lua_State* L, const char* derived, const char* base) {
    // Equal names match even when the class is not registered.
    if (std::strcmp(derived, base) == 0) return true;
    luaL_getmetatable(L, derived);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // tolua_super maps a class's metatable to a table keyed by the names of its bases, so one
    // lookup covers the whole chain.
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    bool result = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, base);
        result = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 3);
    return result;
}

ObjectTable::ObjectTable(lua_State* L) {
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, kTableKey);
    lua_newtable(L);
    lua_newtable(L);
    // Weak values: the table finds a box again but does not keep it alive.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kValuesKey);
    m_hookKey = Ref::addDestructionHook([this](Ref*, uint32_t id) { onDestroyed(id); });
}

ObjectTable::~ObjectTable() {
    // The hook captures this object, so it has to go before the members it uses.
    Ref::removeDestructionHook(m_hookKey);
    // lua_close has run every __gc by now; whatever is left belongs to a
    // state that is gone.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_boxes) entry.second->pointer = nullptr;
    m_boxes.clear();
}

ObjectTable* ObjectTable::of(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kTableKey);
    auto* table = static_cast<ObjectTable*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return table;
}

void finishBox(lua_State* L, int boxIndex) {
    // Resolved while the metatable is still on top: with 5 values on the stack, -2 becomes 4,
    // which stays right after lua_setmetatable pops.
    boxIndex = boxIndex < 0 ? lua_gettop(L) + boxIndex + 1 : boxIndex;
    lua_setmetatable(L, boxIndex);
    // tolua's "no peer yet" marker: the registry as environment.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, boxIndex);
}

void ObjectTable::push(lua_State* L, Ref* object, const char* typeName, bool scriptOwned) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // The most derived registered class wins.
    const char* dynamicName = object->getScriptClassName();
    // An unregistered dynamic class fails isScriptKindOf, so the value keeps the type the caller
    // asked for.
    const char* name = typeName;
    if (dynamicName && std::strcmp(dynamicName, typeName) != 0 && isScriptKindOf(L, dynamicName, typeName)) {
        name = dynamicName;
    }
    const uint32_t id = object->getObjectId();

    lua_getfield(L, LUA_REGISTRYINDEX, kValuesKey);
    lua_rawgeti(L, -1, static_cast<int>(id));
    ScriptBox* box = toScriptBox(L, -1);
    // A box that lost its object or was already collected must not be handed out again; a new one
    // then replaces it.
    if (box && box->pointer == object && !box->collected) {
        // Known value; retype it when pushed as a more derived class.
        if (lua_getmetatable(L, -1)) {
            lua_rawget(L, LUA_REGISTRYINDEX);  // metatable -> its type name
            const char* current = lua_tostring(L, -1);
            // Retyping goes only towards the derived class; a later push as a base leaves the
            // value's type alone.
            bool retype = current && std::strcmp(current, name) != 0 && isScriptKindOf(L, name, current);
            lua_pop(L, 1);
            if (retype) {
                luaL_getmetatable(L, name);
                lua_setmetatable(L, -2);
            }
        }
        // With scriptOwned the caller hands over one reference. A box holds at most one, so it
        // either adopts this one or, already owning one, gives the extra back.
        if (scriptOwned) {
            if (box->scriptOwned) object->release();  // already holds one
            else box->scriptOwned = true;
        }
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);

    box = pushScriptBox(L, object, ScriptBox::kObject, id, scriptOwned);
    luaL_getmetatable(L, name);
    // A class without a metatable falls back to the root class.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        luaL_getmetatable(L, "Object");
    }
    finishBox(L, -2);
    lua_pushvalue(L, -1);
    // The copy goes into the weak table, which sits below the box and is removed next.
    lua_rawseti(L, -3, static_cast<int>(id));
    lua_remove(L, -2);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boxes[id] = box;
    }
}

void ObjectTable::releaseOwnership(lua_State* L, int index) {
    ScriptBox* box = toScriptBox(L, index);
    if (!box || box->kind != ScriptBox::kObject || !box->scriptOwned) return;
    // Cleared first, so a later collect does not release the same reference again.
    box->scriptOwned = false;
    Ref* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        object = static_cast<Ref*>(box->pointer);
    }
    // Called outside the lock: a last release runs onDestroyed, which locks the same non-recursive
    // mutex.
    if (object) object->release();
}

size_t ObjectTable::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes.size();
}

void ObjectTable::onDestroyed(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_boxes.find(id);
    // The hook also reports objects that have no box here.
    if (it == m_boxes.end()) return;
    it->second->pointer = nullptr;
    m_boxes.erase(it);
}

Ref* ObjectTable::forget(ScriptBox* box) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_boxes.find(box->objectId);
    // The object may have been pushed again since, with a newer box under the same id; that entry
    // must stay.
    if (it != m_boxes.end() && it->second == box) m_boxes.erase(it);
    Ref* object = static_cast<Ref*>(box->pointer);
    box->pointer = nullptr;
    return object;
}

int ObjectTable::collect(lua_State* L) {
    ScriptBox* box = toScriptBox(L, 1);
    if (!box || box->kind != ScriptBox::kObject || box->collected) return 0;
    // Marked before anything is released, so a second call for this box returns at once.
    box->collected = true;
    ObjectTable* table = of(L);
    Ref* object = table ? table->forget(box) : nullptr;
    // Released after the entry is gone: the release may destroy the object
    // (and its children), whose hooks take the table's lock.
    if (object && box->scriptOwned) {
        box->scriptOwned = false;
        object->release();
    }
    return 0;
}

}  // namespace script
}  // namespace engine
