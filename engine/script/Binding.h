#pragma once
// Binding glue in the tolua++ style, written as C++ templates.
//
// A bound function is a C++ callable; its parameter types decide the
// argument checks (tolua's own checks, so a number passes a string check,
// nil passes a string or boolean check), and the conversions. Every call
// checks all arguments and that no further argument follows before it
// converts anything. Several registrations of one name form an overload
// chain: the last registered is tried first, and when none matches the
// error is tolua's "#ferror in function 'NAME'." with the detail of the
// first registered overload's failing argument.
//
// Parameter kinds:
//   numbers, bool, std::string, const char*    plain values
//   T& (T a number, bool or string)             in/out: written back as an
//                                               extra result after the own one
//   std::optional<T>                            optional trailing argument
//   T* (bound object)                           must be a live object; nil and
//                                               destroyed objects are refused
//   Nullable<T>                                 a bound object or nil
//   const V& / V (bound value type)             Point, Size, Rect, colours
//   ScriptFunction                              a script function, registered
//                                               as an engine handler
//   LuaState                                    the calling state (no argument)
//   AnyValue                                    any value, left where it is
// Results: the same kinds; Owned<T> hands a new object to the script.
//
// No C++ object with a destructor is alive while the glue raises a script
// error (Lua unwinds with longjmp).

#include <lua.hpp>
#include <tolua++.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/script/BindingCatalog.h"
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
struct Arg<T*, std::enable_if_t<HasScriptType<std::remove_const_t<T>>::value>> {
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

// ---------------------------------------------------------------------
// Callable signatures

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};

// ---------------------------------------------------------------------
// Overloads

struct Overload {
    std::function<bool(lua_State*, tolua_Error*)> check;
    std::function<int(lua_State*, const char* name)> call;
};

struct OverloadSet {
    std::string name;
    std::vector<Overload> overloads;
};

enum class CallKind { kMethod, kStatic, kGlobal };

// Adds `overload` under `name` to the table on the stack top, chaining it
// after an earlier registration of the same name.
void addOverload(lua_State* L, const char* name, Overload overload);

template <CallKind K, class Self, class F, class R, class... P>
struct Invoker {
    // Script stack position of the first parameter.
    static constexpr int kFirst = K == CallKind::kGlobal ? 1 : 2;

    template <size_t... I>
    static constexpr std::array<int, sizeof...(P) + 1> positions(std::index_sequence<I...>) {
        std::array<int, sizeof...(P) + 1> result{};
        int next = kFirst;
        ((result[I] = next, next += TakesNoArgument<std::decay_t<P>>::value ? 0 : 1), ...);
        result[sizeof...(P)] = next;
        return result;
    }
    static constexpr auto kPositions = positions(std::index_sequence_for<P...>{});

    template <class Q>
    static bool checkOne(lua_State* L, int i, tolua_Error* e) {
        if constexpr (TakesNoArgument<std::decay_t<Q>>::value) return true;
        else return ArgOf<Q>::check(L, i, e);
    }

    template <size_t... I>
    static bool checkAll(lua_State* L, tolua_Error* e, const char* className, std::index_sequence<I...>) {
        if constexpr (K == CallKind::kMethod) {
            if (!tolua_isusertype(L, 1, className, 0, e)) return false;
        } else if constexpr (K == CallKind::kStatic) {
            if (!tolua_isusertable(L, 1, className, 0, e)) return false;
        }
        return (checkOne<P>(L, kPositions[I], e) && ...) && tolua_isnoobj(L, kPositions[sizeof...(P)], e);
    }

    template <class Q>
    static bool destroyed(lua_State* L, int i) {
        if constexpr (TakesNoArgument<std::decay_t<Q>>::value) return false;
        else return ArgOf<Q>::isObject && isDestroyedObject(L, i);
    }

    template <class Q>
    static auto getOne(lua_State* L, int i) {
        if constexpr (TakesNoArgument<std::decay_t<Q>>::value) return LuaState{L};
        else return ArgOf<Q>::get(L, i);
    }

    template <class Q, class S>
    static decltype(auto) pass(S& stored) {
        if constexpr (std::is_lvalue_reference_v<Q>) return static_cast<Q>(stored);
        else return std::move(stored);
    }

    template <size_t... I>
    static int pushOuts([[maybe_unused]] lua_State* L, std::tuple<typename ArgOf<P>::Stored...>& stored,
                        std::index_sequence<I...>) {
        int count = 0;
        (([&] {
             if constexpr (isOutParameter<P>) {
                 ArgOf<P>::push(L, std::get<I>(stored));
                 ++count;
             }
         }()),
         ...);
        return count;
    }

    template <size_t... I>
    static int call(lua_State* L, const F& f, const char* name, std::index_sequence<I...> seq) {
        Self* self = nullptr;
        if constexpr (K == CallKind::kMethod) {
            self = nativePointer<Self>(L, 1);
            if (!self) raiseInvalidSelf(L, name);
        }
        int bad = 0;
        ((bad == 0 && destroyed<P>(L, kPositions[I]) ? bad = kPositions[I] : 0), ...);
        if (bad) raiseDestroyedArgument(L, name, bad);

        std::tuple<typename ArgOf<P>::Stored...> stored{getOne<P>(L, kPositions[I])...};
        auto invoke = [&]() -> decltype(auto) {
            if constexpr (K == CallKind::kMethod) return f(self, pass<P>(std::get<I>(stored))...);
            else return f(pass<P>(std::get<I>(stored))...);
        };
        if constexpr (std::is_void_v<R>) {
            invoke();
            return pushOuts(L, stored, seq);
        } else {
            ArgOf<R>::push(L, invoke());
            return 1 + pushOuts(L, stored, seq);
        }
    }

    static Overload make(F f, const char* className) {
        std::string cls = className ? className : "";
        Overload o;
        o.check = [cls](lua_State* L, tolua_Error* e) {
            return checkAll(L, e, cls.c_str(), std::index_sequence_for<P...>{});
        };
        o.call = [f = std::move(f)](lua_State* L, const char* name) {
            return call(L, f, name, std::index_sequence_for<P...>{});
        };
        return o;
    }

    static std::string signature(const std::string& prefix, const char* name) {
        std::string s = prefix + name + "(";
        [[maybe_unused]] bool first = true;
        (([&] {
             if constexpr (!TakesNoArgument<std::decay_t<P>>::value) {
                 if (!first) s += ", ";
                 first = false;
                 s += ArgOf<P>::typeName();
                 if constexpr (isOutParameter<P>) s += "&";
             }
         }()),
         ...);
        s += ")";
        std::vector<std::string> results;
        if constexpr (!std::is_void_v<R>) results.push_back(ArgOf<R>::typeName());
        (([&] {
             if constexpr (isOutParameter<P>) results.push_back(ArgOf<P>::typeName());
         }()),
         ...);
        if (!results.empty()) {
            s += " -> ";
            for (size_t i = 0; i < results.size(); ++i) s += (i ? ", " : "") + results[i];
        }
        return s;
    }
};

template <CallKind K, class Self, class F, class R, class Tuple>
struct InvokerFor;
template <CallKind K, class Self, class F, class R, class... P>
struct InvokerFor<K, Self, F, R, std::tuple<P...>> {
    using type = Invoker<K, Self, F, R, P...>;
};
// Methods: the callable's first parameter is the object itself.
template <class Self, class F, class R, class S, class... P>
struct InvokerFor<CallKind::kMethod, Self, F, R, std::tuple<S, P...>> {
    using type = Invoker<CallKind::kMethod, Self, F, R, P...>;
};

// Member function pointers become callables taking the object first.
template <class C, class R, class... P>
auto asCallable(R (C::*m)(P...)) {
    return [m](C* self, P... p) -> R { return (self->*m)(std::forward<P>(p)...); };
}
template <class C, class R, class... P>
auto asCallable(R (C::*m)(P...) const) {
    return [m](C* self, P... p) -> R { return (self->*m)(std::forward<P>(p)...); };
}
template <class F>
F asCallable(F f) {
    return f;
}

// ---------------------------------------------------------------------
// Registration

// Field access through tolua's get/set tables.
template <class C, class M, M C::*Member>
int fieldGet(lua_State* L) {
    C* self = nativePointer<C>(L, 1);
    if (!self) luaL_error(L, "invalid 'self' in accessing variable");
    ArgOf<M>::push(L, self->*Member);
    return 1;
}
template <class C, class M, M C::*Member>
int fieldSet(lua_State* L) {
    C* self = nativePointer<C>(L, 1);
    if (!self) luaL_error(L, "invalid 'self' in accessing variable");
    tolua_Error err;
    if (!ArgOf<M>::check(L, 2, &err)) tolua_error(L, "#vinvalid type in variable assignment.", &err);
    self->*Member = ArgOf<M>::get(L, 2);
    return 0;
}

// One registration session over the global table.
class Registration {
public:
    explicit Registration(lua_State* L);
    ~Registration();
    lua_State* state() const { return m_state; }

    template <class F>
    Registration& function(const char* name, F f) {
        auto callable = asCallable(std::move(f));
        using C = decltype(callable);
        using Sig = Signature<C>;
        using I = typename InvokerFor<CallKind::kGlobal, void, C, typename Sig::Result, typename Sig::Params>::type;
        BindingCatalog::instance().add(BoundEntry::kGlobalFunction, "", name, I::signature("", name));
        addOverload(m_state, name, I::make(std::move(callable), nullptr));
        return *this;
    }
    Registration& constant(const char* name, double value);

private:
    lua_State* m_state;
};

// Declares the class `name` (deriving from `base`, "" for none) in the
// module on the stack top; a class declared again keeps its members.
void declareClass(lua_State* L, const char* name, const char* base);

// Declares the class and leaves its table open for members (closed by
// endClass). Classes go into the global table even when another class is
// still open (with a log line).
void beginClass(lua_State* L, const char* name, const char* base);
void endClass(lua_State* L);

// Opens the class table of `name` in the module on the stack top for the
// scope of one member registration (raw tolua calls on a binder's state()
// go inside one).
class ClassScope {
public:
    ClassScope(lua_State* L, const char* name) : m_state(L) { tolua_beginmodule(L, name); }
    ~ClassScope() { tolua_endmodule(m_state); }
    ClassScope(const ClassScope&) = delete;
    ClassScope& operator=(const ClassScope&) = delete;

private:
    lua_State* m_state;
};

// Registers the members of class C under its script name. Each member is
// registered on its own (the class table is not left open), so binders may
// be kept in variables and used in any order while the registration lasts.
template <class C>
class ClassBinder {
public:
    ClassBinder(Registration& registration, const char* base = nullptr)
        : m_state(registration.state()), m_name(ScriptType<C>::name()) {
        declareClass(m_state, m_name, base ? base : "");
        BindingCatalog::instance().add(BoundEntry::kClass, "", m_name, base ? base : "");
    }
    ClassBinder(const ClassBinder&) = delete;
    ClassBinder& operator=(const ClassBinder&) = delete;

    template <class F>
    ClassBinder& method(const char* name, F f) {
        auto callable = asCallable(std::move(f));
        using Fn = decltype(callable);
        using Sig = Signature<Fn>;
        using I = typename InvokerFor<CallKind::kMethod, C, Fn, typename Sig::Result, typename Sig::Params>::type;
        BindingCatalog::instance().add(BoundEntry::kMethod, m_name, name, I::signature(std::string(m_name) + ":", name));
        ClassScope scope(m_state, m_name);
        addOverload(m_state, name, I::make(std::move(callable), m_name));
        return *this;
    }

    template <class F>
    ClassBinder& staticFunction(const char* name, F f) {
        auto callable = asCallable(std::move(f));
        using Fn = decltype(callable);
        using Sig = Signature<Fn>;
        using I = typename InvokerFor<CallKind::kStatic, C, Fn, typename Sig::Result, typename Sig::Params>::type;
        BindingCatalog::instance().add(BoundEntry::kStaticFunction, m_name, name,
                                       I::signature(std::string(m_name) + ":", name));
        ClassScope scope(m_state, m_name);
        addOverload(m_state, name, I::make(std::move(callable), m_name));
        return *this;
    }

    template <class M, M C::*Member>
    ClassBinder& field(const char* name, bool readOnly = false) {
        ClassScope scope(m_state, m_name);
        tolua_variable(m_state, name, &fieldGet<C, M, Member>, readOnly ? nullptr : &fieldSet<C, M, Member>);
        BindingCatalog::instance().add(BoundEntry::kField, m_name, name,
                                       ArgOf<M>::typeName() + " " + name + (readOnly ? " (read only)" : ""));
        return *this;
    }

    ClassBinder& constant(const char* name, double value);

    // `new`, `new_local` and the call operator. Counted objects made this
    // way belong to the script; value types are plain copies.
    template <class... A>
    ClassBinder& constructor() {
        auto make = [](A... a) {
            if constexpr (ScriptType<C>::isValue) return C(a...);
            else return Owned<C>{new C(a...)};
        };
        staticFunction("new", make);
        staticFunction("new_local", make);
        staticFunction(".call", make);
        return *this;
    }

    // `delete`: gives up the script's reference of an object made by `new`.
    ClassBinder& destructor();

    lua_State* state() const { return m_state; }
    const char* name() const { return m_name; }

private:
    lua_State* m_state;
    const char* m_name;
};

template <class C>
ClassBinder<C>& ClassBinder<C>::constant(const char* name, double value) {
    {
        ClassScope scope(m_state, m_name);
        tolua_constant(m_state, name, value);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s = %.17g", name, value);
    BindingCatalog::instance().add(BoundEntry::kConstant, m_name, name, text);
    return *this;
}

int deleteObject(lua_State* L);

template <class C>
ClassBinder<C>& ClassBinder<C>::destructor() {
    static_assert(std::is_base_of_v<Ref, C>, "delete is bound for counted objects only");
    {
        ClassScope scope(m_state, m_name);
        lua_pushstring(m_state, "delete");
        lua_pushcfunction(m_state, &deleteObject);
        lua_rawset(m_state, -3);
    }
    BindingCatalog::instance().add(BoundEntry::kMethod, m_name, "delete", std::string(m_name) + ":delete()");
    return *this;
}

}  // namespace script
}  // namespace engine
