#pragma once
// Layout of every script value that stands for a native object.
//
// The first field is the native pointer, so tolua's tousertype reads it as
// it reads its own user data. Objects are keyed by their object id (never
// reused, unlike addresses); when the native object dies the pointer is set
// to null, and every later use from a script raises a script error.
// Value types (points, sizes, ...) keep their value inline after the box.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace engine {
namespace script {

struct ScriptBox {
    static constexpr uint32_t kMagic = 0x43565342;  // "CVSB"

    enum Kind : uint8_t { kValue = 0, kObject = 1 };

    void* pointer;      // native object, or the inline value; null once destroyed
    uint32_t magic;
    uint32_t objectId;  // engine::Ref id (0 for values)
    Kind kind;
    bool scriptOwned;   // the script holds one reference (made by `new`)
    bool collected;     // __gc has run

    // Inline storage of a value type, right after the box.
    static constexpr size_t kValueOffset = (sizeof(void*) * 3 + alignof(std::max_align_t) - 1) /
                                           alignof(std::max_align_t) * alignof(std::max_align_t);
};

static_assert(sizeof(ScriptBox) <= ScriptBox::kValueOffset, "value storage overlaps the box");

// Pushes a new box for `pointer` (its metatable is the caller's to set).
inline ScriptBox* pushScriptBox(lua_State* L, void* pointer, ScriptBox::Kind kind, uint32_t objectId,
                                bool scriptOwned) {
    auto* box = static_cast<ScriptBox*>(lua_newuserdata(L, sizeof(ScriptBox)));
    box->pointer = pointer;
    box->magic = ScriptBox::kMagic;
    box->objectId = objectId;
    box->kind = kind;
    box->scriptOwned = scriptOwned;
    box->collected = false;
    return box;
}

// The box at `index`, or null when the value is not one of ours.
inline ScriptBox* toScriptBox(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (lua_objlen(L, index) < sizeof(ScriptBox)) return nullptr;
    auto* box = static_cast<ScriptBox*>(lua_touserdata(L, index));
    return box->magic == ScriptBox::kMagic ? box : nullptr;
}

}  // namespace script
}  // namespace engine
