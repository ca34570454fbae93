/*
 * Lets a script pass a plain table where native code takes an Array or a Dictionary. The work has
 * two stages: a check walks the table with lua_next and stops at the first unfit entry with a
 * message, then a build function makes the container from the same table and reports nothing
 * itself. Both stages read the table raw, so its metamethods have no say. The table's index must
 * be absolute, because the walks push keys and values that would shift a relative one.
 */
#include "engine/script/ContainerArguments.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/containers/Number.h"
#include "engine/containers/String.h"

namespace engine {
namespace script {

namespace {
// The live counted object at `index`, or null (the reason in `problem`).
Ref* boundObjectAt(lua_State* L, int index, std::string* problem) {
    // The problem texts are predicates without a subject; the checks put the entry in front, as in
    // "element 2 is a destroyed object".
    ScriptBox* box = toScriptBox(L, index);
    if (box && box->kind == ScriptBox::kObject) {
        if (box->pointer) return static_cast<Ref*>(box->pointer);
        if (problem) *problem = "is a destroyed object";
        return nullptr;
    }
    if (problem) *problem = std::string("is '") + tolua_typename(L, index) + "'";
    lua_pop(L, 1);  // tolua_typename pushed the name
    return nullptr;
}

// Table keys as scripts wrote them, for the messages.
std::string describeKey(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING) return "'" + std::string(lua_tostring(L, index)) + "'";
    if (lua_type(L, index) == LUA_TNUMBER) {
        // lua_tostring turns a number into a string in place, and a key changed that way would
        // upset the caller's lua_next, so a copy is converted.
        lua_pushvalue(L, index);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    return std::string("of type '") + lua_typename(L, lua_type(L, index)) + "'";
}

bool isSequencePosition(lua_State* L, int index, size_t length) {
    if (lua_type(L, index) != LUA_TNUMBER) return false;
    // With length 3 the keys 1, 2 and 3 pass, while 0, 4 and 2.5 fail.
    const lua_Number n = lua_tonumber(L, index);
    return n >= 1 && n <= static_cast<lua_Number>(length) && std::floor(n) == n;
}

// A false result leaves the reason in problem; a true one leaves it untouched, which
// checkDictionaryTable reads as no error.
bool isDictionaryValue(lua_State* L, int index, std::string* problem) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
        case LUA_TNUMBER:
        case LUA_TBOOLEAN:
            return true;
        default:
            return boundObjectAt(L, index, problem) != nullptr;
    }
}

Ref* dictionaryValue(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            return String::create(std::string(text, length));
        }
        case LUA_TNUMBER: {
            const lua_Number n = lua_tonumber(L, index);
            // Whole numbers are held as integers: 3 becomes an int64_t, 2.5 a double. The bound
            // keeps the cast inside the int64_t range, so 1e19 and infinity stay doubles, and so
            // does NaN, which is unequal to itself.
            const bool whole = std::floor(n) == n && std::fabs(n) < 9.2e18;
            return whole ? Number::create(static_cast<int64_t>(n)) : Number::createWithDouble(n);
        }
        case LUA_TBOOLEAN:
            return Number::createWithBool(lua_toboolean(L, index) != 0);
        default:
            return boundObjectAt(L, index, nullptr);
    }
}
}  // namespace

// An empty table passes, with length and entries both 0.
bool checkArrayTable(lua_State* L, int index, tolua_Error* err) {
    const size_t length = lua_objlen(L, index);
    size_t entries = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        std::string problem;
        if (!isSequencePosition(L, -2, length)) {
            problem = "(Array): a sequence expected; the table has the key " + describeKey(L, -2) + ".";
        } else if (!boundObjectAt(L, -1, &problem)) {
            problem = "(Array): element " + describeKey(L, -2) + " " + problem + "; an object expected.";
        }
        // The walk is abandoned here, so key and value both go; otherwise only the value is
        // popped, as lua_next needs the key to continue.
        if (!problem.empty()) {
            lua_pop(L, 2);
            setDetailedError(err, index, problem);
            return false;
        }
        ++entries;
        lua_pop(L, 1);
    }
    // With holes, lua_objlen may return any border. For {a, nil, c} it can be 3, and only 2
    // entries were counted; if it is 1, key 3 has already failed the position check.
    if (entries != length) {
        setDetailedError(err, index, "(Array): a sequence expected; the table has holes.");
        return false;
    }
    return true;
}

bool checkDictionaryTable(lua_State* L, int index, tolua_Error* err) {
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        std::string problem;
        // The type is tested without conversion: the number 1 is refused as a key, the string "1"
        // is accepted.
        if (lua_type(L, -2) != LUA_TSTRING) {
            problem = "(Dictionary): key " + describeKey(L, -2) + " is '" + lua_typename(L, lua_type(L, -2)) +
                      "'; string keys expected.";
        } else if (!isDictionaryValue(L, -1, &problem)) {
            problem = "(Dictionary): the value of " + describeKey(L, -2) + " " + problem +
                      "; an object, string, number or boolean expected.";
        }
        if (!problem.empty()) {
            lua_pop(L, 2);
            setDetailedError(err, index, problem);
            return false;
        }
        lua_pop(L, 1);
    }
    return true;
}

Array* arrayFromTable(lua_State* L, int index) {
    const size_t length = lua_objlen(L, index);
    Array* array = Array::createWithCapacity(length);
    // Read by position, since lua_next promises no order.
    for (size_t i = 1; i <= length; ++i) {
        lua_rawgeti(L, index, static_cast<int>(i));
        array->addObject(boundObjectAt(L, -1, nullptr));
        lua_pop(L, 1);
    }
    return array;
}

Dictionary* dictionaryFromTable(lua_State* L, int index) {
    // Lua tables have no order; the keys go in sorted, so the result is
    // the same every time.
    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Drops the value and leaves the key on top, for the read below and for the next lua_next.
        lua_pop(L, 1);
        size_t length = 0;
        const char* key = lua_tolstring(L, -1, &length);  // a string key: no conversion that upsets lua_next
        keys.emplace_back(key, length);
    }
    // Sorted by bytes, so item10 comes before item2.
    std::sort(keys.begin(), keys.end());
    Dictionary* dictionary = Dictionary::create();
    for (const std::string& key : keys) {
        lua_pushlstring(L, key.data(), key.size());
        lua_rawget(L, index);
        dictionary->setObject(dictionaryValue(L, -1), key);
        lua_pop(L, 1);
    }
    return dictionary;
}

}  // namespace script
}  // namespace engine
