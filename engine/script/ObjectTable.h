#pragma once
// One script value per native object, keyed by object id.
//
// The table remembers the box of every engine object pushed to the state.
// A destruction hook clears the box's pointer the moment the object dies
// (from whatever thread destroys it), so a script holding the value gets an
// error on its next use instead of touching freed memory. The script value
// itself is looked up in a weak table in the Lua registry.

#include <lua.hpp>

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "engine/script/ScriptBox.h"

namespace engine {
class Ref;

namespace script {

class ObjectTable {
public:
    explicit ObjectTable(lua_State* L);
    ~ObjectTable();

    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    static ObjectTable* of(lua_State* L);

    // Pushes the script value of `object` (nil for null) with the script
    // type `typeName`, or the object's own script class when that one is
    // registered and derives from it. `scriptOwned` hands the caller's
    // reference to the script: released when the value is collected.
    void push(lua_State* L, Ref* object, const char* typeName, bool scriptOwned = false);

    // Gives up the script's ownership of the value at `index` (delete).
    void releaseOwnership(lua_State* L, int index);

    // Number of native objects that have a live script value.
    size_t size() const;

    // __gc of every bound class metatable.
    static int collect(lua_State* L);

private:
    void onDestroyed(uint32_t id);
    // Drops the entry of `box` and clears its pointer; returns the object.
    Ref* forget(ScriptBox* box);

    mutable std::mutex m_mutex;
    std::unordered_map<uint32_t, ScriptBox*> m_boxes;
    int m_hookKey = 0;
};

// True when the class registered as `derived` is `base` or inherits it.
bool isScriptKindOf(lua_State* L, const char* derived, const char* base);

// Sets the no-peer marker and the metatable of a fresh box; the metatable
// registered under typeName must be on the stack top (popped).
void finishBox(lua_State* L, int boxIndex);

}  // namespace script
}  // namespace engine
