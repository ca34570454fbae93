#pragma once
// Overloads: the bound C++ callables behind one script function name.
//
// Each callable becomes one plain function (its trampoline, which converts
// the arguments and calls it) and a table of its parameters, shared by
// every callable with the same parameter list. Checking the arguments,
// refusing destroyed objects, choosing among the overloads and writing the
// signature for the catalog run once, untemplated, over that table; so a
// bound callable costs the compiler little more than its trampoline.
//
// Several registrations of one name form an overload chain: the last
// registered is tried first, and when none matches the error is tolua's
// "#ferror in function 'NAME'." with the detail of the first registered
// overload's failing argument. Every call checks all arguments, and that no
// further argument follows, before it converts anything.

#include <lua.hpp>
#include <tolua++.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/script/ArgumentKinds.h"
#include "engine/script/ContainerArguments.h"

namespace engine {
namespace script {

enum class CallKind { kMethod, kStatic, kGlobal };

// What the glue needs of one parameter.
struct Parameter {
    bool (*check)(lua_State*, int, tolua_Error*);  // null: takes no script argument
    std::string (*typeName)();
    bool isObject;  // a bound object: refused once destroyed
    bool isOut;     // written back as an extra result
};

template <class P>
constexpr Parameter parameterOf() {
    if constexpr (TakesNoArgument<std::decay_t<P>>::value) {
        return Parameter{nullptr, nullptr, false, false};
    } else {
        return Parameter{&ArgOf<P>::check, &ArgOf<P>::typeName, ArgOf<P>::isObject, isOutParameter<P>};
    }
}

// One table per parameter list (the last entry only keeps the array from
// being empty).
template <class... P>
inline constexpr Parameter kParameters[] = {parameterOf<P>()..., Parameter{}};

// Script stack positions of the parameters (the one after the last too).
template <class... P>
constexpr std::array<int, sizeof...(P) + 1> argumentPositions(int first) {
    std::array<int, sizeof...(P) + 1> positions{};
    const bool takesArgument[] = {!TakesNoArgument<std::decay_t<P>>::value..., false};
    int next = first;
    for (size_t i = 0; i < sizeof...(P); ++i) {
        positions[i] = next;
        next += takesArgument[i] ? 1 : 0;
    }
    positions[sizeof...(P)] = next;
    return positions;
}

// The bound callable: small trivially copyable ones (lambdas without
// captures, member function pointers) are kept inline, others on the heap.
class StoredCallable {
public:
    template <class F>
    explicit StoredCallable(F f) {
        if constexpr (fitsInline<F>()) {
            new (m_inline) F(f);
        } else {
            m_heap = HeapCallable(new F(std::move(f)), [](void* p) { delete static_cast<F*>(p); });
        }
    }

    template <class F>
    const F& get() const {
        if constexpr (fitsInline<F>()) return *std::launder(reinterpret_cast<const F*>(m_inline));
        else return *static_cast<const F*>(m_heap.get());
    }

private:
    static constexpr size_t kInlineSize = 2 * sizeof(void*);
    template <class F>
    static constexpr bool fitsInline() {
        return std::is_trivially_copyable_v<F> && sizeof(F) <= kInlineSize && alignof(F) <= alignof(void*);
    }
    using HeapCallable = std::unique_ptr<void, void (*)(void*)>;

    alignas(void*) unsigned char m_inline[kInlineSize];
    HeapCallable m_heap{nullptr, nullptr};
};

struct Overload {
    CallKind kind;
    const char* className;  // the class of `self` (methods) or of the class table (static functions)
    const Parameter* parameters;
    size_t parameterCount;
    std::string (*resultType)();  // null when the callable returns nothing
    int (*call)(lua_State*, const Overload&);  // converts the checked arguments and calls
    StoredCallable callable;
};

// Adds `overload` under `name` to the table on the stack top, chaining it
// after an earlier registration of the same name.
void addOverload(lua_State* L, const char* name, Overload overload);

// "prefix(number, string&) -> boolean, string", for the catalog.
std::string describeOverload(const std::string& prefix, const Overload& overload);

// ---------------------------------------------------------------------
// Making an overload of a callable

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

// The script parameters: a callable bound as a method takes the object
// first, a member function pointer does not list it.
template <CallKind K, class F, class Params>
struct ScriptParams {
    using type = Params;
};
template <class F, class S, class... P>
struct ScriptParams<CallKind::kMethod, F, std::tuple<S, P...>> {
    using type = std::conditional_t<std::is_member_function_pointer_v<F>, std::tuple<S, P...>, std::tuple<P...>>;
};

// Calls the callable with arguments evaluated in the order written (a
// braced list is evaluated left to right; a call's argument list need not).
template <class R>
struct OrderedCall {
    template <class F, class... A>
    OrderedCall(const F& f, A&&... a) : result(callBound(f, std::forward<A>(a)...)) {}
    R result;

    template <class F, class Self, class... A>
    static R callBound(const F& f, Self&& self, A&&... a) {
        if constexpr (std::is_member_function_pointer_v<F>) return (self->*f)(std::forward<A>(a)...);
        else return f(std::forward<Self>(self), std::forward<A>(a)...);
    }
    template <class F>
    static R callBound(const F& f) {
        return f();
    }
};
template <>
struct OrderedCall<void> {
    template <class F, class... A>
    OrderedCall(const F& f, A&&... a) {
        call(f, std::forward<A>(a)...);
    }
    template <class F, class Self, class... A>
    static void call(const F& f, Self&& self, A&&... a) {
        if constexpr (std::is_member_function_pointer_v<F>) (self->*f)(std::forward<A>(a)...);
        else f(std::forward<Self>(self), std::forward<A>(a)...);
    }
    template <class F>
    static void call(const F& f) {
        f();
    }
};

template <CallKind K, class Self, class F, class R, class Indexes, class Params>
struct Trampoline;

template <CallKind K, class Self, class F, class R, size_t... I, class... P>
struct Trampoline<K, Self, F, R, std::index_sequence<I...>, std::tuple<P...>> {
    static constexpr auto kPositions = argumentPositions<P...>(K == CallKind::kGlobal ? 1 : 2);
    static constexpr bool kHasOut = (isOutParameter<P> || ...);

    template <class Q>
    static auto get(lua_State* L, int i) {
        if constexpr (TakesNoArgument<std::decay_t<Q>>::value) return LuaState{L};
        else return ArgOf<Q>::get(L, i);
    }

    // The dispatcher has checked the arguments, `self` and that no object
    // argument is destroyed.
    static int call(lua_State* L, const Overload& overload) {
        const F& f = overload.callable.get<F>();
        if constexpr (kHasOut) {
            return callWithOuts(L, f);
        } else if constexpr (K == CallKind::kMethod) {
            return finish(L, OrderedCall<R>{f, nativePointer<Self>(L, 1), get<P>(L, kPositions[I])...});
        } else {
            return finish(L, OrderedCall<R>{f, get<P>(L, kPositions[I])...});
        }
    }

    static int finish(lua_State* L, OrderedCall<R>&& done) {
        if constexpr (std::is_void_v<R>) {
            return 0;
        } else {
            ArgOf<R>::push(L, done.result);
            return 1;
        }
    }

    template <class Q, class S>
    static decltype(auto) pass(S& stored) {
        if constexpr (std::is_lvalue_reference_v<Q>) return static_cast<Q>(stored);
        else return std::move(stored);
    }

    // Out parameters need a place to write to; they are pushed after the
    // callable's own result.
    static int callWithOuts(lua_State* L, const F& f) {
        std::tuple<typename ArgOf<P>::Stored...> stored{get<P>(L, kPositions[I])...};
        int count = 0;
        if constexpr (std::is_void_v<R>) {
            invokeWith(L, f, stored);
        } else {
            ArgOf<R>::push(L, invokeWith(L, f, stored));
            count = 1;
        }
        (pushOut<P>(L, std::get<I>(stored), count), ...);
        return count;
    }
    static decltype(auto) invokeWith(lua_State* L, const F& f, std::tuple<typename ArgOf<P>::Stored...>& stored) {
        if constexpr (K == CallKind::kMethod) {
            Self* self = nativePointer<Self>(L, 1);
            if constexpr (std::is_member_function_pointer_v<F>) return (self->*f)(pass<P>(std::get<I>(stored))...);
            else return f(self, pass<P>(std::get<I>(stored))...);
        } else {
            return f(pass<P>(std::get<I>(stored))...);
        }
    }
    template <class Q, class S>
    static void pushOut(lua_State* L, const S& value, int& count) {
        if constexpr (isOutParameter<Q>) {
            ArgOf<Q>::push(L, value);
            ++count;
        }
    }
};

template <class R>
constexpr std::string (*resultTypeOf())() {
    if constexpr (std::is_void_v<R>) return nullptr;
    else return &ArgOf<R>::typeName;
}

template <CallKind K, class Self, class F, class R, class... P>
Overload makeOverloadOf(F f, const char* className, std::tuple<P...>*) {
    using T = Trampoline<K, Self, F, R, std::index_sequence_for<P...>, std::tuple<P...>>;
    return Overload{K, className, kParameters<P...>, sizeof...(P), resultTypeOf<R>(), &T::call,
                    StoredCallable(std::move(f))};
}

template <CallKind K, class Self, class F>
Overload makeOverload(F f, const char* className) {
    using Sig = Signature<F>;
    using Params = typename ScriptParams<K, F, typename Sig::Params>::type;
    return makeOverloadOf<K, Self, F, typename Sig::Result>(std::move(f), className, static_cast<Params*>(nullptr));
}

}  // namespace script
}  // namespace engine
