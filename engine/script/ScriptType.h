#pragma once
// The script type record of a bound native class: its script class name
// and the record of its script base class, declared once in the class:
//
//   class Sprite : public Node {
//   public:
//       CORVEL_SCRIPT_OBJECT("Sprite", Node);
//
// CORVEL_SCRIPT_OBJECT is for counted objects: getScriptClassName() (the
// class an object is pushed as) comes from the record. CORVEL_SCRIPT_CLASS
// declares the record alone: for plain classes (`CORVEL_SCRIPT_CLASS(
// "Director")`, `CORVEL_SCRIPT_CLASS("TvFileLogger", TvLogger)`), and for
// counted classes whose objects report their base's name. The base named is
// the C++ base; its nearest ancestor with a record is the script base. The
// binder takes the class name and base from the record, and the argument
// checks and pushes of the glue read it through ScriptType<T>.
//
// CORVEL_SCRIPT_VALUE_TYPE (at global scope) marks small copyable values
// (points, sizes, ...) that scripts hold by value.

#include <type_traits>
#include <utility>

namespace engine {
namespace script {

struct ScriptTypeRecord {
    const char* name;
    const ScriptTypeRecord* base;  // null for a class without a script base
};

template <class Base = void>
constexpr const ScriptTypeRecord* scriptBaseRecord() {
    if constexpr (std::is_void_v<Base>) return nullptr;
    else return &Base::kScriptType;
}

// Whether T declares a record itself (not only inherits one).
template <class T, class = void>
struct DeclaresScriptType : std::false_type {};
template <class T>
struct DeclaresScriptType<T, std::void_t<decltype(std::declval<const T&>().scriptTypeOwner())>>
    : std::is_same<decltype(std::declval<const T&>().scriptTypeOwner()), const T*> {};

template <class T, class = void>
struct ScriptType {};  // not a bound type

template <class T>
struct ScriptType<T, std::enable_if_t<DeclaresScriptType<T>::value>> {
    static const char* name() { return T::kScriptType.name; }
    static const ScriptTypeRecord* base() { return T::kScriptType.base; }
    static constexpr bool isValue = false;
};

template <class T, class = void>
struct HasScriptType : std::false_type {};
template <class T>
struct HasScriptType<T, std::void_t<decltype(ScriptType<T>::name())>> : std::true_type {};

}  // namespace script
}  // namespace engine

#define CORVEL_SCRIPT_CLASS(Name, ...)                                          \
    static constexpr ::engine::script::ScriptTypeRecord kScriptType{            \
        Name, ::engine::script::scriptBaseRecord<__VA_ARGS__>()};               \
    auto scriptTypeOwner() const -> decltype(this)

#define CORVEL_SCRIPT_OBJECT(Name, Base)                                        \
    const char* getScriptClassName() const override { return kScriptType.name; } \
    CORVEL_SCRIPT_CLASS(Name, Base)

#define CORVEL_SCRIPT_VALUE_TYPE(Type, Name)                  \
    namespace engine {                                        \
    namespace script {                                        \
    template <>                                               \
    struct ScriptType<Type> {                                 \
        static const char* name() { return Name; }            \
        static const ScriptTypeRecord* base() { return nullptr; } \
        static constexpr bool isValue = true;                 \
    };                                                        \
    }                                                         \
    }
