/*
 * Finds what a prepared Lua state offers scripts by comparing its globals with those of a fresh
 * state that holds just the standard library, then merging in the binding catalog.
 * surveyScriptState drives the work: one walk over the globals collects class names and fills
 * modules, functions and constants, and a second pass adds catalog globals the walk did not meet.
 * Classes are surveyed after the walk because a base is checked against the complete set of class
 * names, and require names come last because they are matched to the modules found. The helpers
 * share the state's stack and leave it at the height they found it, except pushRawField, which
 * leaves one value for its caller to pop.
 */
#include "tools/script-api-doc/ScriptSurface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace scriptapidoc {

using engine::script::BoundEntry;

namespace {

// Case-insensitive first, so getX and getx sit together; exact order breaks ties.
bool lessName(const std::string& a, const std::string& b) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can become.
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [&](char x, char y) { return lower(x) < lower(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [&](char x, char y) { return lower(x) < lower(y); });
    // When neither name is less, they are equal apart from case and the byte order decides: getX
    // comes before getx because 'X' is smaller than 'x'. Without this the two would tie and keep
    // whatever order they arrived in.
    return less || (!greater && a < b);
}

// Works for any struct with a `name` string. Items whose names are identical keep their relative
// order.
template <class T>
void sortByName(std::vector<T>& items) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return lessName(a.name, b.name); });
}

// Whole numbers below 1e15 in size print without a decimal point, so 3 gives "3"; others use 17
// significant digits, enough to read back the same double, so 0.5 gives "0.5" but 0.1 gives
// "0.10000000000000001". Infinity fails the size test and NaN fails the equality, so both take the
// second branch.
std::string formatNumber(double n) {
    char text[64];
    if (std::floor(n) == n && std::fabs(n) < 1e15) std::snprintf(text, sizeof text, "%.0f", n);
    else std::snprintf(text, sizeof text, "%.17g", n);
    return text;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // A quote or backslash gets a backslash in front and is then appended below, while a
        // newline is replaced whole by the two characters \n, which keeps the value on one line.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

bool isPlainValue(int type) { return type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TBOOLEAN; }

// The value at `index` as a script would write it (plain values only).
NamedValue namedValue(lua_State* L, const std::string& name, int index) {
    NamedValue v;
    v.name = name;
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            v.number = true;
            v.numeric = lua_tonumber(L, index);
            v.value = formatNumber(v.numeric);
            break;
        case LUA_TSTRING: {
            size_t length = 0;
            // The explicit length keeps strings with embedded zero bytes whole. The type was
            // checked first because lua_tolstring turns a number into a string in place.
            const char* s = lua_tolstring(L, index, &length);
            v.value = quoted(std::string(s, length));
            break;
        }
        case LUA_TBOOLEAN: v.value = lua_toboolean(L, index) ? "true" : "false"; break;
        // Reached for values with no literal form, such as a global user data, which reads
        // "(userdata)".
        default: v.value = std::string("(") + luaL_typename(L, index) + ")";
    }
    return v;
}

// `index` as a position that stays valid while the stack grows.
int absoluteIndex(lua_State* L, int index) {
    // Pseudo-indices lie at or below LUA_REGISTRYINDEX and do not depend on the stack height, so
    // they are returned unchanged. With five values on the stack, -1 becomes 5.
    const bool relative = index < 0 && index > LUA_REGISTRYINDEX;  // not a pseudo-index
    return relative ? lua_gettop(L) + index + 1 : index;
}

// Pushes table[key] without metamethods: a class table's metatable is its
// base class, whose members must not show up as the derived class's own.
void pushRawField(lua_State* L, int table, const std::string& key) {
    // Must happen before the key is pushed: a relative -1 would name the key itself by the time
    // lua_rawget runs.
    table = absoluteIndex(L, table);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, table);
}

// The string keys of the table at `index`, sorted.
std::vector<std::string> sortedKeys(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    std::vector<std::string> keys;
    // A nil key starts the traversal. Each lua_next replaces the key on top with the next key and
    // its value, so popping the value leaves the key that the following call needs.
    lua_pushnil(L);
    while (lua_next(L, index)) {
        lua_pop(L, 1);
        // The type test also protects the traversal: lua_tostring on a numeric key would convert
        // it in place and confuse the next lua_next.
        if (lua_type(L, -1) == LUA_TSTRING) keys.push_back(lua_tostring(L, -1));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The name tolua's registry gives the table at `index` ("" when it is not a class table).
std::string registeredTypeName(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    if (!lua_istable(L, index)) return "";
    // The table itself is the registry key here and its name the value, the opposite direction to
    // the luaL_getmetatable lookup in surveyClass.
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
    std::string name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return name;
}

// What the Lua standard library alone puts in a state.
struct Baseline {
    // Holds the lua_type of each standard global, so that a standard name now holding another type
    // can be told apart.
    std::map<std::string, int> globalTypes;
    std::map<std::string, lua_CFunction> functions;  // "print", "string.format"
    std::set<std::string> tables;                    // standard library tables
    std::set<std::string> preload;
};

// Adds the functions of one table under prefixed names, such as "string." + "format".
// lua_tocfunction yields null for a function written in Lua.
void recordFunctions(lua_State* L, int index, const std::string& prefix, std::map<std::string, lua_CFunction>& out) {
    for (const std::string& key : sortedKeys(L, index)) {
        pushRawField(L, index, key);
        if (lua_isfunction(L, -1)) out[prefix + key] = lua_tocfunction(L, -1);
        lua_pop(L, 1);
    }
}

Baseline standardLibraryBaseline() {
    Baseline b;
    // A separate state, so the surveyed one is not touched. What is kept from it are copied
    // strings, type numbers and C function addresses, which remain valid after lua_close.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (const std::string& key : sortedKeys(L, LUA_GLOBALSINDEX)) {
        pushRawField(L, LUA_GLOBALSINDEX, key);
        b.globalTypes[key] = lua_type(L, -1);
        if (lua_isfunction(L, -1)) b.functions[key] = lua_tocfunction(L, -1);
        // _G refers back to the globals table, so following it would record every global function
        // again as "_G.print" and the like.
        if (lua_istable(L, -1) && key != "_G") {
            b.tables.insert(key);
            recordFunctions(L, lua_gettop(L), key + ".", b.functions);
        }
        lua_pop(L, 1);
    }
    // Both tables stay on the stack until lua_close discards it, so no pops are needed here.
    pushRawField(L, LUA_GLOBALSINDEX, "package");
    pushRawField(L, -1, "preload");
    for (const std::string& key : sortedKeys(L, -1)) b.preload.insert(key);
    lua_close(L);
    return b;
}

// Whether the function at `index` is not the standard one called `name`.
bool differsFromStandard(lua_State* L, int index, const Baseline& baseline, const std::string& name) {
    auto it = baseline.functions.find(name);
    return it == baseline.functions.end() || lua_tocfunction(L, index) != it->second;
}

// Catalog entries, grouped by class and then name, in registration order.
struct CatalogIndex {
    // The pointers refer to elements of the vector given to the constructor, so that vector must
    // outlive this index and must not be resized meanwhile.
    std::map<std::string, std::map<std::string, std::vector<const BoundEntry*>>> members;
    // Maps a class to its base, taken from the entry's detail; an empty string means no base was
    // recorded.
    std::map<std::string, std::string> classBases;                    // every class the catalog knows
    std::map<std::string, std::vector<std::string>> globalFunctions;  // "ccp", "tolua.cast"
    std::map<std::string, std::string> globalConstants;               // name -> detail

    // The order of the tests matters: class entries go first, then anything with a class name
    // becomes a member, so just the entries without a class reach the two global maps. Repeated
    // functions append and thus keep their overloads, while a repeated class or global constant
    // overwrites the earlier detail.
    explicit CatalogIndex(const std::vector<BoundEntry>& catalog) {
        for (const BoundEntry& e : catalog) {
            if (e.kind == BoundEntry::kClass) {
                classBases[e.name] = e.detail;
            } else if (!e.className.empty()) {
                members[e.className][e.name].push_back(&e);
            } else if (e.kind == BoundEntry::kGlobalFunction) {
                globalFunctions[e.name].push_back(e.detail);
            } else if (e.kind == BoundEntry::kConstant) {
                globalConstants[e.name] = e.detail;
            }
        }
    }
};

// ".call" belongs here because it is what runs when a script calls the class itself, as in
// Point(...).
bool isConstructorName(const std::string& name) { return name == "new" || name == "new_local" || name == ".call"; }

MemberKind memberKindOf(const BoundEntry& e) {
    switch (e.kind) {
        case BoundEntry::kStaticFunction:
            return isConstructorName(e.name) ? MemberKind::kConstructor : MemberKind::kStaticFunction;
        case BoundEntry::kMethod:
            // A leading dot marks an operator, such as ".add"; a lone "." stays a method. A
            // ".call" bound as a static function was already taken as a constructor above.
            return e.name.size() > 1 && e.name[0] == '.' ? MemberKind::kOperator : MemberKind::kMethod;
        case BoundEntry::kField: return MemberKind::kVariable;
        case BoundEntry::kConstant: return MemberKind::kConstant;
        default: return MemberKind::kOther;
    }
}

// What the class table itself holds (the state's side of a class).
struct LiveMembers {
    std::set<std::string> functions;
    std::map<std::string, bool> variables;  // name -> read only
    std::map<std::string, NamedValue> values;
    std::set<std::string> tables;
};

// Lists the names that have a getter; one found just in ".set" is not reported. A variable is read
// only when ".set" is no table or has no entry for it.
void readVariables(lua_State* L, int classTable, LiveMembers& live) {
    pushRawField(L, classTable, ".get");
    if (lua_istable(L, -1)) {
        pushRawField(L, classTable, ".set");
        const bool hasSetters = lua_istable(L, -1);
        // ".get" is at -2 because the value of ".set" was pushed above it, even if that value is
        // nil.
        for (const std::string& key : sortedKeys(L, -2)) {
            bool readOnly = true;
            if (hasSetters) {
                // Here -1 is still the ".set" table, since pushRawField resolves the index before
                // pushing; afterwards the setter or nil is on top.
                pushRawField(L, -1, key);
                readOnly = lua_isnil(L, -1);
                lua_pop(L, 1);
            }
            live.variables[key] = readOnly;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

LiveMembers readClassTable(lua_State* L, int classTable) {
    LiveMembers live;
    // A class known from the catalog alone has no table in the state, so it yields an empty
    // result.
    if (!lua_istable(L, classTable)) return live;
    readVariables(L, classTable, live);
    for (const std::string& key : sortedKeys(L, classTable)) {
        // Metamethods and tolua's own bookkeeping are not members.
        if (key.compare(0, 2, "__") == 0 || key == "tolua_ubox" || key == ".get" || key == ".set") continue;
        pushRawField(L, classTable, key);
        const int type = lua_type(L, -1);
        if (type == LUA_TFUNCTION) live.functions.insert(key);
        else if (isPlainValue(type)) live.values[key] = namedValue(L, key, -1);
        else if (type == LUA_TTABLE) live.tables.insert(key);
        lua_pop(L, 1);
    }
    return live;
}

// Builds the member list from the union of what the catalog describes and what the class table
// holds. For a name in both, the catalog supplies the kind and signatures, and the state supplies
// the values of constants.
BoundClass surveyClass(lua_State* L, const std::string& name, const CatalogIndex& catalog,
                       const std::set<std::string>& classNames) {
    BoundClass c;
    c.name = name;
    // Pushes one value even when the name is not registered (nil then), so the pop after
    // readClassTable is right in either case.
    luaL_getmetatable(L, name.c_str());
    const int classTable = lua_gettop(L);
    // The base is the class whose table is the metatable of this one.
    if (lua_istable(L, classTable) && lua_getmetatable(L, classTable)) {
        const std::string base = registeredTypeName(L, -1);
        // A metatable that is not a known class leaves the base empty, and the catalog's recorded
        // base is used below instead.
        if (classNames.count(base)) c.base = base;
        lua_pop(L, 1);
    }
    if (c.base.empty()) {
        auto it = catalog.classBases.find(name);
        if (it != catalog.classBases.end()) c.base = it->second;
    }
    const LiveMembers live = readClassTable(L, classTable);
    lua_pop(L, 1);

    // A static empty map lets `described` be a reference in both cases, with no copy of the
    // catalog's map.
    static const std::map<std::string, std::vector<const BoundEntry*>> kNone;
    auto found = catalog.members.find(name);
    const auto& described = found == catalog.members.end() ? kNone : found->second;

    std::set<std::string> names;
    for (const auto& entry : described) names.insert(entry.first);
    names.insert(live.functions.begin(), live.functions.end());
    for (const auto& v : live.variables) names.insert(v.first);
    for (const auto& v : live.values) names.insert(v.first);
    names.insert(live.tables.begin(), live.tables.end());

    for (const std::string& member : names) {
        auto entries = described.find(member);
        if (entries != described.end()) {
            // One member a kind (a name bound both ways is listed under each).
            std::vector<ClassMember> byKind;
            // Two method entries named "add" become one member with two lines, while a method and
            // a static function of the same name become two members.
            for (const BoundEntry* e : entries->second) {
                const MemberKind kind = memberKindOf(*e);
                auto same =
                    std::find_if(byKind.begin(), byKind.end(), [&](const ClassMember& m) { return m.kind == kind; });
                // insert may move the vector's storage, so `same` takes the iterator it returns;
                // the old end() would no longer be valid.
                if (same == byKind.end()) same = byKind.insert(byKind.end(), ClassMember{kind, member, {}});
                auto value = live.values.find(member);
                // The live value is preferred for a constant because it is what scripts actually
                // read; the catalog's detail stands in when the class table holds no plain value
                // of that name.
                same->lines.push_back(kind == MemberKind::kConstant && value != live.values.end()
                                          ? member + " = " + value->second.value
                                          : e->detail);
            }
            for (ClassMember& m : byKind) c.members.push_back(std::move(m));
        } else if (live.functions.count(member)) {
            c.members.push_back({MemberKind::kUndescribedFunction, member, {name + ":" + member + "(...)"}});
        } else if (live.variables.count(member)) {
            c.members.push_back(
                {MemberKind::kVariable, member, {member + (live.variables.at(member) ? " (read only)" : "")}});
        } else if (live.values.count(member)) {
            c.members.push_back({MemberKind::kConstant, member, {member + " = " + live.values.at(member).value}});
        } else {
            // Just the tables remain at this point, because every name came from the catalog or
            // one of the four live sets.
            c.members.push_back({MemberKind::kOther, member, {member + " (table)"}});
        }
    }
    // Kinds compare by their enumerator values, so reordering MemberKind changes the order of
    // members in the result.
    std::stable_sort(c.members.begin(), c.members.end(), [](const ClassMember& a, const ClassMember& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return lessName(a.name, b.name);
    });
    return c;
}

// Signatures stay empty when the catalog does not know the name. replacesStandard stays false,
// leaving callers that hold the baseline to set it.
Function describedFunction(const std::string& name, const CatalogIndex& catalog) {
    Function f;
    f.name = name;
    auto it = catalog.globalFunctions.find(name);
    if (it != catalog.globalFunctions.end()) f.signatures = it->second;
    return f;
}

// Functions get their full dotted name ("cjson.decode"), which is the catalog's key and what
// surveyScriptState later searches for; constants keep the bare key. Nested tables are named in
// otherMembers but not entered.
ScriptModule surveyModule(lua_State* L, const std::string& name, int table, const CatalogIndex& catalog) {
    ScriptModule m;
    m.name = name;
    for (const std::string& key : sortedKeys(L, table)) {
        pushRawField(L, table, key);
        const int type = lua_type(L, -1);
        if (type == LUA_TFUNCTION) m.functions.push_back(describedFunction(name + "." + key, catalog));
        else if (isPlainValue(type)) m.constants.push_back(namedValue(L, key, -1));
        else m.otherMembers.push_back(key + " (" + luaL_typename(L, -1) + ")");
        lua_pop(L, 1);
    }
    return m;
}

// The require names the set-up added, given to the module they load: its
// own name, names below it ("cjson.safe"), and names whose loader is its
// own ("lsqlite3" beside "sqlite3").
void attributeRequireNames(lua_State* L, const Baseline& baseline, ScriptSurface& surface) {
    pushRawField(L, LUA_GLOBALSINDEX, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    pushRawField(L, -1, "preload");
    const int preload = lua_gettop(L);
    if (!lua_istable(L, preload)) {
        lua_pop(L, 2);
        return;
    }
    std::map<std::string, const void*> loaders;
    for (const std::string& key : sortedKeys(L, preload)) {
        if (baseline.preload.count(key)) continue;
        pushRawField(L, preload, key);
        // The pointer serves as the loader's identity and is compared, not dereferenced, so two
        // names registered with the same function object match.
        loaders[key] = lua_topointer(L, -1);
        lua_pop(L, 1);
    }
    // Removes both "preload" and "package"; the rest works on the copied names.
    lua_pop(L, 2);
    for (const auto& entry : loaders) {
        const std::string& key = entry.first;
        ScriptModule* owner = nullptr;
        // The first module that matches takes the name, so at most one module lists it. For module
        // "cjson" the prefix compared is the six characters "cjson.", which accepts "cjson.safe"
        // but not "cjson2". The shared-loader test applies only if the module's own name is among
        // the added loaders.
        for (ScriptModule& m : surface.modules) {
            auto own = loaders.find(m.name);
            const bool sameLoader = own != loaders.end() && own->second == entry.second;
            if (key == m.name || key.compare(0, m.name.size() + 1, m.name + ".") == 0 || sameLoader) {
                owner = &m;
                break;
            }
        }
        if (owner) owner->requireNames.push_back(key);
        else surface.otherRequireNames.push_back(key);
    }
}

// Reports just functions that are new or changed. An added "string.split" is absent from the
// baseline and gets replacesStandard false; a swapped "string.format" is present with another
// address and gets true.
void surveyStandardTable(lua_State* L, const std::string& name, int table, const Baseline& baseline,
                         const CatalogIndex& catalog, ScriptSurface& surface) {
    if (name == "package") return;  // its loaders and paths are the loader's business
    for (const std::string& key : sortedKeys(L, table)) {
        const std::string full = name + "." + key;
        pushRawField(L, table, key);
        if (lua_isfunction(L, -1) && differsFromStandard(L, -1, baseline, full)) {
            Function f = describedFunction(full, catalog);
            f.replacesStandard = baseline.functions.count(full) > 0;
            surface.standardLibraryAdditions.push_back(std::move(f));
        }
        lua_pop(L, 1);
    }
}

// Takes the text after the first " = ", three characters long: "ZERO = 0" gives "0". Detail
// without that separator is returned whole.
std::string constantValueFromDetail(const std::string& detail) {
    const size_t at = detail.find(" = ");
    return at == std::string::npos ? detail : detail.substr(at + 3);
}

}  // namespace

// The stack of `L` is back at its original height on return, and `entries` needs to live just as
// long as the call, since the result holds copies.
ScriptSurface surveyScriptState(lua_State* L, const std::vector<BoundEntry>& entries) {
    const int top = lua_gettop(L);
    const Baseline baseline = standardLibraryBaseline();
    const CatalogIndex catalog(entries);
    ScriptSurface surface;

    // Starts with the catalog's classes and grows during the walk, so classes known to one side
    // alone are surveyed too.
    std::set<std::string> classNames;
    for (const auto& entry : catalog.classBases) classNames.insert(entry.first);
    std::set<std::string> functionNames;
    std::set<std::string> constantNames;

    for (const std::string& key : sortedKeys(L, LUA_GLOBALSINDEX)) {
        pushRawField(L, LUA_GLOBALSINDEX, key);
        const int value = lua_gettop(L);
        const int type = lua_type(L, value);
        auto standard = baseline.globalTypes.find(key);
        // The type must match as well: if `print` now held a number, it would count as new and be
        // listed as a constant. For standard globals other than functions and tables the value
        // itself is not compared.
        const bool inStandard = standard != baseline.globalTypes.end() && standard->second == type;
        if (type == LUA_TTABLE && key != "_G") {
            // Asked before the module test, since a class is also a global table. The registered
            // name is used rather than the key, so a second global for the same class adds
            // nothing.
            const std::string typeName = registeredTypeName(L, value);
            if (!typeName.empty()) classNames.insert(typeName);
            else if (baseline.tables.count(key)) surveyStandardTable(L, key, value, baseline, catalog, surface);
            else surface.modules.push_back(surveyModule(L, key, value, catalog));
        } else if (type == LUA_TFUNCTION) {
            // A function under a standard name is reported only if its address changed, and is
            // then marked as a replacement.
            if (!inStandard || differsFromStandard(L, value, baseline, key)) {
                Function f = describedFunction(key, catalog);
                f.replacesStandard = inStandard;
                surface.functions.push_back(std::move(f));
                functionNames.insert(key);
            }
        } else if (!inStandard && type != LUA_TNIL) {
            surface.constants.push_back(namedValue(L, key, value));
            constantNames.insert(key);
        }
        // Restores the height recorded on entry, whichever branch ran.
        lua_settop(L, top);
    }

    // Catalog globals the walk did not meet: dotted names go to the table
    // they are in (when it is a module or a standard table), the rest stand alone.
    for (const auto& entry : catalog.globalFunctions) {
        const std::string& name = entry.first;
        const size_t dot = name.find('.');
        // "tolua.cast" is skipped when the walk already listed it under its module or among the
        // standard library additions. A dotted name found in neither place falls through and joins
        // the global functions under its full name.
        if (dot != std::string::npos) {
            const std::string owner = name.substr(0, dot);
            auto module = std::find_if(surface.modules.begin(), surface.modules.end(),
                                       [&](const ScriptModule& m) { return m.name == owner; });
            const bool inModule =
                module != surface.modules.end() && std::any_of(module->functions.begin(), module->functions.end(),
                                                               [&](const Function& f) { return f.name == name; });
            const bool inStandard =
                std::any_of(surface.standardLibraryAdditions.begin(), surface.standardLibraryAdditions.end(),
                            [&](const Function& f) { return f.name == name; });
            if (inModule || inStandard) continue;
        }
        if (!functionNames.count(name)) surface.functions.push_back(describedFunction(name, catalog));
    }
    for (const auto& entry : catalog.globalConstants) {
        // A constant met in the state keeps its live value; the catalog's text is used just for
        // the others.
        if (constantNames.count(entry.first)) continue;
        NamedValue v;
        v.name = entry.first;
        // Only text is known here, so `number` stays false even if the text reads like a number.
        v.value = constantValueFromDetail(entry.second);
        surface.constants.push_back(std::move(v));
    }

    // Runs after the walk because surveyClass accepts a live base only if it is in classNames.
    for (const std::string& name : classNames) surface.classes.push_back(surveyClass(L, name, catalog, classNames));
    // Needs the modules in place, and runs before they are sorted by name, so the first match is
    // found in the byte order of the walk.
    attributeRequireNames(L, baseline, surface);

    sortByName(surface.classes);
    sortByName(surface.functions);
    sortByName(surface.constants);
    sortByName(surface.modules);
    sortByName(surface.standardLibraryAdditions);
    // Plain strings have no `name` member for sortByName, so these sort by bytes, with capitals
    // before small letters.
    std::sort(surface.otherRequireNames.begin(), surface.otherRequireNames.end());
    lua_settop(L, top);
    return surface;
}

}  // namespace scriptapidoc
