#pragma once
// The kinds of values the binding glue passes between scripts and native
// code, and how each is checked, read and pushed.
//
// A parameter's C++ type picks its kind (Arg<T>). Checks are tolua's own,
// so a number passes a string check and nil passes a string or boolean
// check; a check only looks, it never converts or raises.
//
// Parameter kinds:
//   numbers, bool, std::string, const char*    plain values
//   T& (T a number, bool or string)             in/out: written back as an
//                                               extra result after the own one
//   std::optional<T>                            optional trailing argument
//   T* (bound object)                           must be a live object; nil and
//                                               destroyed objects are refused
//   Nullable<T>                                 a bound object or nil
//   Array*, Dictionary*                         also a script table, made into
//                                               one (ContainerArguments.h)
//   const V& / V (bound value type)             Point, Size, Rect, colours
//   std::vector<T>                              a table of T at 1..n
//   ScriptFunction                              a script function, registered
//                                               as an engine handler
//   LuaState                                    the calling state (no argument)
//   AnyValue                                    any value, left where it is
// Results: the same kinds; Owned<T> hands a new object to the script.

#include <lua.hpp>
#include <tolua++.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/script/HandlerRegistry.h"
#include "engine/script/ObjectBindings.h"  // the root class `Object` (engine::Ref)
#include "engine/script/ObjectTable.h"
#include "engine/script/ScriptBox.h"
#include "engine/script/ScriptType.h"

namespace engine {
namespace script {

// ---------------------------------------------------------------------
// Parameter and result wrappers

template <class T>
struct Nullable {
    T* pointer = nullptr;
    operator T*() const { return pointer; }
    T* operator->() const { return pointer; }
};

// A new object whose creator's reference goes to the script.
template <class T>
struct Owned {
    T* pointer;
};

// A script function argument, registered as an engine handler for the
// duration of the call; take() keeps it.
class ScriptFunction {
public:
    ScriptFunction() = default;
    explicit ScriptFunction(ScriptHandler handler) : m_handler(std::move(handler)) {}
    int id() const { return m_handler.id(); }
    ScriptHandler take() { return std::move(m_handler); }

private:
    ScriptHandler m_handler;
};

struct LuaState {
    lua_State* L;
};

// Any script value, left on the stack (its position is given).
struct AnyValue {
    lua_State* L;
    int index;
};

// ---------------------------------------------------------------------
// Error helpers (no C++ objects alive when they raise)

inline void setTypeError(tolua_Error* err, int index, const char* type) {
    err->index = index;
    err->array = 0;
    err->type = type;
}

// A check failure told in the glue's own words: the dispatcher raises
// "argument #N <detail>" instead of tolua's "argument #N is 'x'; 'y'
// expected.". The text is kept per thread until the next detailed error.
void setDetailedError(tolua_Error* err, int index, const std::string& detail);
// The detail of `err`, or null when it is one of tolua's own.
const char* detailOf(const tolua_Error& err);

[[noreturn]] inline void raiseInvalidSelf(lua_State* L, const char* function) {
    luaL_error(L, "invalid 'self' in function '%s'", function);
    std::abort();  // luaL_error does not return
}

[[noreturn]] inline void raiseDestroyedArgument(lua_State* L, const char* function, int index) {
    luaL_error(L, "error in function '%s'.\n     argument #%d is a destroyed object.\n", function, index);
    std::abort();
}

// Numbers from scripts into integer parameters: NaN becomes 0, values out
// of range are clamped.
template <class T>
T numberTo(lua_Number n) {
    if constexpr (std::is_integral_v<T>) {
        if (std::isnan(n)) return 0;
        if (n <= static_cast<lua_Number>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (n >= static_cast<lua_Number>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(n);
    } else {
        return static_cast<T>(n);
    }
}

// Pointer to the native object of a bound class at `index` (null when nil
// or destroyed).
template <class T>
T* nativePointer(lua_State* L, int index) {
    void* p = tolua_tousertype(L, index, nullptr);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Ref, T>) {
        return static_cast<T*>(static_cast<Ref*>(p));
    } else {
        return static_cast<T*>(p);
    }
}

inline bool isDestroyedObject(lua_State* L, int index) {
    ScriptBox* box = toScriptBox(L, index);
    return box && box->kind == ScriptBox::kObject && box->pointer == nullptr;
}

// Pushes a plain (not counted) native object, one script value per address.
void pushPlainObject(lua_State* L, void* object, const char* typeName);

// Pushes a copy of a value type.
template <class V>
void pushValue(lua_State* L, const V& value) {
    static_assert(std::is_trivially_destructible_v<V>, "value types are kept without a finaliser");
    void* memory = lua_newuserdata(L, ScriptBox::kValueOffset + sizeof(V));
    auto* box = static_cast<ScriptBox*>(memory);
    void* storage = static_cast<char*>(memory) + ScriptBox::kValueOffset;
    new (storage) V(value);
    box->pointer = storage;
    box->magic = ScriptBox::kMagic;
    box->objectId = 0;
    box->kind = ScriptBox::kValue;
    box->scriptOwned = false;
    box->collected = false;
    luaL_getmetatable(L, ScriptType<V>::name());
    finishBox(L, -2);
}

template <class T>
void pushObject(lua_State* L, T* object, bool scriptOwned = false) {
    if constexpr (std::is_base_of_v<Ref, T>) {
        ObjectTable* table = ObjectTable::of(L);
        if (!table) {
            lua_pushnil(L);
            return;
        }
        table->push(L, static_cast<Ref*>(object), ScriptType<T>::name(), scriptOwned);
    } else {
        if (!object) lua_pushnil(L);
        else pushPlainObject(L, const_cast<std::remove_const_t<T>*>(object), ScriptType<T>::name());
    }
}

// ---------------------------------------------------------------------
// Argument kinds

template <class T, class Enable = void>
struct Arg;

template <class T>
struct Arg<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    using Stored = T;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) { return tolua_isnumber(L, i, 0, e); }
    static T get(lua_State* L, int i) { return numberTo<T>(lua_tonumber(L, i)); }
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static std::string typeName() { return "number"; }
};

template <>
struct Arg<bool> {
    using Stored = bool;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) { return tolua_isboolean(L, i, 0, e); }
    static bool get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static std::string typeName() { return "boolean"; }
};

template <>
struct Arg<std::string> {
    using Stored = std::string;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) { return tolua_isstring(L, i, 0, e); }
    static std::string get(lua_State* L, int i) {
        size_t length = 0;
        const char* s = lua_tolstring(L, i, &length);
        return s ? std::string(s, length) : std::string();
    }
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string typeName() { return "string"; }
};

template <>
struct Arg<const char*> {
    using Stored = const char*;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) { return tolua_isstring(L, i, 0, e); }
    // The text stays on the script stack for the call; nil reads as "".
    static const char* get(lua_State* L, int i) {
        const char* s = lua_tostring(L, i);
        return s ? s : "";
    }
    static void push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    }
    static std::string typeName() { return "string"; }
};

template <class T>
struct Arg<std::optional<T>> {
    using Stored = std::optional<typename Arg<T>::Stored>;
    static constexpr bool isObject = Arg<T>::isObject;
    static bool absent(lua_State* L, int i) { return lua_gettop(L) < i || lua_isnil(L, i); }
    static bool check(lua_State* L, int i, tolua_Error* e) { return absent(L, i) || Arg<T>::check(L, i, e); }
    static Stored get(lua_State* L, int i) {
        if (absent(L, i)) return std::nullopt;
        return Arg<T>::get(L, i);
    }
    static std::string typeName() { return "[" + Arg<T>::typeName() + "]"; }
};

// Bound objects (counted engine objects and plain singletons).
template <class T>
struct ObjectArg {
    using Class = std::remove_const_t<T>;
    using Stored = T*;
    static constexpr bool isObject = true;
    static bool check(lua_State* L, int i, tolua_Error* e) {
        if (lua_isnil(L, i) || lua_gettop(L) < i) {
            setTypeError(e, i, ScriptType<Class>::name());
            return false;
        }
        return tolua_isusertype(L, i, ScriptType<Class>::name(), 0, e);
    }
    static T* get(lua_State* L, int i) { return nativePointer<Class>(L, i); }
    static void push(lua_State* L, T* v) { pushObject<Class>(L, const_cast<Class*>(v)); }
    static std::string typeName() { return ScriptType<Class>::name(); }
};
template <class T>
struct Arg<T*, std::enable_if_t<HasScriptType<std::remove_const_t<T>>::value>> : ObjectArg<T> {};

template <class T>
struct Arg<Nullable<T>> {
    using Stored = Nullable<T>;
    static constexpr bool isObject = true;
    static bool check(lua_State* L, int i, tolua_Error* e) {
        return tolua_isusertype(L, i, ScriptType<T>::name(), 0, e);  // nil passes
    }
    static Nullable<T> get(lua_State* L, int i) { return {nativePointer<T>(L, i)}; }
    static void push(lua_State* L, Nullable<T> v) { pushObject<T>(L, v.pointer); }
    static std::string typeName() { return std::string(ScriptType<T>::name()) + "|nil"; }
};

template <class T>
struct Arg<Owned<T>> {
    static void push(lua_State* L, Owned<T> v) { pushObject<T>(L, v.pointer, true); }
    static std::string typeName() { return ScriptType<T>::name(); }
};

// Value types.
template <class V>
struct Arg<V, std::enable_if_t<HasScriptType<V>::value && ScriptType<V>::isValue>> {
    using Stored = V;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) {
        return !tolua_isvaluenil(L, i, e) && tolua_isusertype(L, i, ScriptType<V>::name(), 0, e);
    }
    static V get(lua_State* L, int i) {
        V* p = static_cast<V*>(tolua_tousertype(L, i, nullptr));
        return p ? *p : V();
    }
    static void push(lua_State* L, const V& v) { pushValue<V>(L, v); }
    static std::string typeName() { return ScriptType<V>::name(); }
};

template <>
struct Arg<ScriptFunction> {
    using Stored = ScriptFunction;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) {
        if (lua_isfunction(L, i)) return true;
        setTypeError(e, i, "function");
        return false;
    }
    static ScriptFunction get(lua_State* L, int i) {
        HandlerRegistry* registry = HandlerRegistry::of(L);
        if (!registry) return ScriptFunction();
        return ScriptFunction(ScriptHandler(registry, registry->add(i)));
    }
    static std::string typeName() { return "function"; }
};

// The calling state; takes no script argument.
template <>
struct Arg<LuaState> {
    using Stored = LuaState;
    static constexpr bool isObject = false;
    static constexpr bool takesNoArgument = true;
};

template <>
struct Arg<AnyValue> {
    using Stored = AnyValue;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) {
        if (lua_gettop(L) >= i) return true;
        setTypeError(e, i, "value");
        return false;
    }
    static AnyValue get(lua_State* L, int i) { return {L, i}; }
    static std::string typeName() { return "value"; }
};

// Lists: a table with the elements at 1..n going in, a new table coming out.
template <class T>
struct Arg<std::vector<T>> {
    using Stored = std::vector<typename Arg<T>::Stored>;
    static constexpr bool isObject = false;
    static bool check(lua_State* L, int i, tolua_Error* e) {
        if (!lua_istable(L, i)) {
            setTypeError(e, i, "table");
            return false;
        }
        const int count = static_cast<int>(lua_objlen(L, i));
        for (int k = 1; k <= count; ++k) {
            lua_rawgeti(L, i, k);
            tolua_Error inner;
            const int top = lua_gettop(L);
            const bool ok = Arg<T>::check(L, top, &inner) && !isDestroyedObject(L, top);
            lua_pop(L, 1);
            if (!ok) {
                // tolua's wording for arrays: "array of 'T' expected".
                static const std::string element = Arg<T>::typeName();
                setTypeError(e, i, element.c_str());
                e->array = 1;
                return false;
            }
        }
        return true;
    }
    static Stored get(lua_State* L, int i) {
        Stored result;
        const int count = static_cast<int>(lua_objlen(L, i));
        result.reserve(static_cast<size_t>(count));
        for (int k = 1; k <= count; ++k) {
            lua_rawgeti(L, i, k);
            result.push_back(Arg<T>::get(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        return result;
    }
    static void push(lua_State* L, const std::vector<T>& list) {
        lua_createtable(L, static_cast<int>(list.size()), 0);
        for (size_t k = 0; k < list.size(); ++k) {
            Arg<T>::push(L, list[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    static std::string typeName() { return "{" + Arg<T>::typeName() + "}"; }
};

template <class T, class = void>
struct TakesNoArgument : std::false_type {};
template <class T>
struct TakesNoArgument<T, std::void_t<decltype(Arg<T>::takesNoArgument)>> : std::true_type {};

template <class P>
using ArgOf = Arg<std::remove_cv_t<std::remove_reference_t<P>>>;

// Non-const references, except to the kinds that take no script argument.
template <class P>
constexpr bool isOutParameter = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                !TakesNoArgument<std::decay_t<P>>::value;

}  // namespace script
}  // namespace engine
