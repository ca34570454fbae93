#pragma once
// What a script sees in a prepared Lua state beyond the Lua standard
// library: the bound classes, global functions and constants, and the
// modules. The live state says what exists; the binding catalog adds what
// the state cannot tell (signatures, overloads, methods versus static
// functions, variable types).

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/script/BindingCatalog.h"

namespace scriptapidoc {

enum class MemberKind {
    kConstructor,
    kStaticFunction,
    kMethod,
    kOperator,
    kVariable,
    kConstant,
    kOther,                // a catalog kind this tool does not know yet
    kUndescribedFunction,  // a function in the class table the catalog has no entry for
};

struct ClassMember {
    MemberKind kind;
    std::string name;                // script name: "new", ".add", "x"
    std::vector<std::string> lines;  // one an overload, in registration order
};

struct BoundClass {
    std::string name;
    std::string base;                  // "" for none
    std::vector<ClassMember> members;  // by kind, then name
};

struct NamedValue {
    std::string name;
    std::string value;  // as a script would write it: 3, 0.5, "text", true
    bool number = false;
    double numeric = 0;  // for ordering numbers by value
};

struct Function {
    std::string name;
    std::vector<std::string> signatures;  // empty: the arguments are not recorded
    bool replacesStandard = false;        // a standard library function replaced by the set-up
};

struct ScriptModule {
    std::string name;
    std::vector<std::string> requireNames;  // package.preload entries that load it
    std::vector<Function> functions;
    std::vector<NamedValue> constants;
    std::vector<std::string> otherMembers;  // "name (type)": tables, user data
};

struct ScriptSurface {
    std::vector<BoundClass> classes;    // by name
    std::vector<Function> functions;    // global functions, by name
    std::vector<NamedValue> constants;  // global constants, by name
    std::vector<ScriptModule> modules;  // global tables that are not classes, by name
    // Functions added to or replaced in the standard library tables
    // ("string.split"), by name.
    std::vector<Function> standardLibraryAdditions;
    // Require names no global module answers to, by name.
    std::vector<std::string> otherRequireNames;
};

// Surveys `L` against a bare state with only the Lua standard library;
// `catalog` describes the bindings registered into `L`.
ScriptSurface surveyScriptState(lua_State* L, const std::vector<engine::script::BoundEntry>& catalog);

}  // namespace scriptapidoc
