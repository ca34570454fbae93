#pragma once
// Binding glue in the tolua++ style, written as C++ templates.
//
// A bound function is a C++ callable (a lambda, a member function pointer,
// a function pointer); its parameter types decide the argument checks and
// conversions (see ArgumentKinds.h), and callables registered under one
// name form an overload chain (see Overload.h).
//
// No C++ object with a destructor is alive while the glue raises a script
// error (Lua unwinds with longjmp).

#include <lua.hpp>
#include <tolua++.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/script/ArgumentKinds.h"
#include "engine/script/BindingCatalog.h"
#include "engine/script/Overload.h"

namespace engine {
namespace script {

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

// Class variables (native statics) through the same tables: tolua calls
// a class variable's getter without arguments when it is read through the
// class table, and with the object when read through an object; a setter
// gets the class table or the object, then the value.
template <auto Variable>
int classVariableGet(lua_State* L) {
    using M = std::remove_pointer_t<decltype(Variable)>;
    ArgOf<M>::push(L, *Variable);
    return 1;
}
template <auto Variable>
int classVariableSet(lua_State* L) {
    using M = std::remove_pointer_t<decltype(Variable)>;
    tolua_Error err;
    if (!ArgOf<M>::check(L, 2, &err)) tolua_error(L, "#vinvalid type in variable assignment.", &err);
    *Variable = ArgOf<M>::get(L, 2);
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
        addFunction(name, makeOverload<CallKind::kGlobal, void>(std::move(f), nullptr));
        return *this;
    }
    Registration& constant(const char* name, double value);

private:
    void addFunction(const char* name, Overload overload);

    lua_State* m_state;
};

// The script name of the base `record`, or of its nearest ancestor that
// this state has registered (a module's bindings may be registered without
// those of the modules below it, as in its tests); "" for no base.
const char* registeredBaseName(lua_State* L, const ScriptTypeRecord* record);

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

// Untemplated halves of the ClassBinder members: each opens the class
// table of `className`, registers, and records the entry in the catalog.
void addClassFunction(lua_State* L, const char* className, BoundEntry::Kind kind, const char* name,
                      Overload overload);
void addClassField(lua_State* L, const char* className, const char* name, lua_CFunction get, lua_CFunction set,
                   const std::string& description);
// A read-only class variable gets a setter that raises (without one, an
// assignment would store a script field that hides the native value).
void addClassVariable(lua_State* L, const char* className, const char* name, lua_CFunction get, lua_CFunction set,
                      const std::string& description);
void addClassConstant(lua_State* L, const char* className, const char* name, double value);
void addClassDestructor(lua_State* L, const char* className);

// Registers the members of class C under its script name. Each member is
// registered on its own (the class table is not left open), so binders may
// be kept in variables and used in any order while the registration lasts.
template <class C>
class ClassBinder {
public:
    // Name and base come from C's script type record.
    explicit ClassBinder(Registration& registration)
        : m_state(registration.state()), m_name(ScriptType<C>::name()) {
        const char* base = registeredBaseName(m_state, ScriptType<C>::base());
        declareClass(m_state, m_name, base);
        BindingCatalog::instance().add(BoundEntry::kClass, "", m_name, base);
    }
    ClassBinder(const ClassBinder&) = delete;
    ClassBinder& operator=(const ClassBinder&) = delete;

    template <class F>
    ClassBinder& method(const char* name, F f) {
        addClassFunction(m_state, m_name, BoundEntry::kMethod, name,
                         makeOverload<CallKind::kMethod, C>(std::move(f), m_name));
        return *this;
    }

    template <class F>
    ClassBinder& staticFunction(const char* name, F f) {
        addClassFunction(m_state, m_name, BoundEntry::kStaticFunction, name,
                         makeOverload<CallKind::kStatic, C>(std::move(f), m_name));
        return *this;
    }

    template <class M, M C::*Member>
    ClassBinder& field(const char* name, bool readOnly = false) {
        addClassField(m_state, m_name, name, &fieldGet<C, M, Member>, readOnly ? nullptr : &fieldSet<C, M, Member>,
                      ArgOf<M>::typeName() + " " + name + (readOnly ? " (read only)" : ""));
        return *this;
    }

    // A native static variable that scripts read and write as a field of
    // the class table (`Class.name`, also `object.name`); every read gives
    // the current native value. Strings, numbers, booleans and the other
    // value kinds.
    template <auto Variable>
    ClassBinder& classVariable(const char* name, bool readOnly = false) {
        using M = std::remove_pointer_t<decltype(Variable)>;
        static_assert(std::is_pointer_v<decltype(Variable)> && !std::is_function_v<M>,
                      "classVariable takes the address of a static variable");
        lua_CFunction set = nullptr;
        if constexpr (!std::is_const_v<M>) {
            if (!readOnly) set = &classVariableSet<Variable>;
        }
        addClassVariable(m_state, m_name, name, &classVariableGet<Variable>, set,
                         ArgOf<M>::typeName() + " " + name + (set ? " (class variable)" : " (class variable, read only)"));
        return *this;
    }

    ClassBinder& constant(const char* name, double value) {
        addClassConstant(m_state, m_name, name, value);
        return *this;
    }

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
    ClassBinder& destructor() {
        static_assert(std::is_base_of_v<Ref, C>, "delete is bound for counted objects only");
        addClassDestructor(m_state, m_name);
        return *this;
    }

    lua_State* state() const { return m_state; }
    const char* name() const { return m_name; }

private:
    lua_State* m_state;
    const char* m_name;
};

int deleteObject(lua_State* L);

}  // namespace script
}  // namespace engine
