#pragma once
// Array and Dictionary parameters: a bound container, or a script table
// made into one for the call.
//
//   Array*        an Array, or a sequence of bound objects (in order)
//   Dictionary*   a Dictionary, or a table with string keys whose values
//                 are bound objects, strings (held as String), numbers or
//                 booleans (held as Number)
//
// A table with a wrong key or element fails the check with a message that
// names the argument and the entry; the dispatcher raises it when no other
// overload takes the call.

#include <lua.hpp>
#include <tolua++.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "engine/containers/Dictionary.h"
#include "engine/script/ArgumentKinds.h"
#include "engine/script/ScriptType.h"

namespace engine {
namespace script {

// The container for one call: the script's own object, or the one made
// from its table (held until the call returns; the callee retains what it
// keeps).
template <class C>
class ContainerForCall {
public:
    explicit ContainerForCall(C* container) : m_container(container) {}
    operator C*() const { return m_container.get(); }

private:
    RefPtr<C> m_container;
};

// Checks of a table given for a container (true when every entry fits).
bool checkArrayTable(lua_State* L, int index, tolua_Error* err);
bool checkDictionaryTable(lua_State* L, int index, tolua_Error* err);
// The container made from a table that passed its check (autoreleased).
Array* arrayFromTable(lua_State* L, int index);
Dictionary* dictionaryFromTable(lua_State* L, int index);

template <class C>
struct ContainerArg {
    using Stored = ContainerForCall<C>;
    static constexpr bool isObject = true;

    static bool check(lua_State* L, int i, tolua_Error* e) {
        if (lua_type(L, i) == LUA_TTABLE) {
            if constexpr (std::is_same_v<C, Array>) return checkArrayTable(L, i, e);
            else return checkDictionaryTable(L, i, e);
        }
        return ObjectArg<C>::check(L, i, e);
    }
    static Stored get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) return Stored(nativePointer<C>(L, i));
        if constexpr (std::is_same_v<C, Array>) return Stored(arrayFromTable(L, i));
        else return Stored(dictionaryFromTable(L, i));
    }
    static std::string typeName() { return ScriptType<C>::name(); }
};

template <>
struct Arg<Array*> : ContainerArg<Array> {
    static void push(lua_State* L, Array* v) { pushObject<Array>(L, v); }
};
template <>
struct Arg<const Array*> : ContainerArg<Array> {};
template <>
struct Arg<Dictionary*> : ContainerArg<Dictionary> {
    static void push(lua_State* L, Dictionary* v) { pushObject<Dictionary>(L, v); }
};
template <>
struct Arg<const Dictionary*> : ContainerArg<Dictionary> {};

}  // namespace script
}  // namespace engine
