#pragma once
// The script class name of each bound native type.
//
// Bound classes declare their name once with CORVEL_SCRIPT_TYPE (at global
// scope); the argument checks and pushes of the binding glue use it.
// CORVEL_SCRIPT_VALUE_TYPE marks small copyable values (points, sizes, ...)
// that scripts hold by value.

#include <type_traits>

namespace engine {
namespace script {

template <class T>
struct ScriptType;  // static const char* name(); static constexpr bool isValue;

template <class T, class = void>
struct HasScriptType : std::false_type {};
template <class T>
struct HasScriptType<T, std::void_t<decltype(ScriptType<T>::name())>> : std::true_type {};

}  // namespace script
}  // namespace engine

#define CORVEL_SCRIPT_TYPE(Type, Name)                        \
    namespace engine {                                        \
    namespace script {                                        \
    template <>                                               \
    struct ScriptType<Type> {                                 \
        static const char* name() { return Name; }            \
        static constexpr bool isValue = false;                \
    };                                                        \
    }                                                         \
    }

#define CORVEL_SCRIPT_VALUE_TYPE(Type, Name)                  \
    namespace engine {                                        \
    namespace script {                                        \
    template <>                                               \
    struct ScriptType<Type> {                                 \
        static const char* name() { return Name; }            \
        static constexpr bool isValue = true;                 \
    };                                                        \
    }                                                         \
    }
