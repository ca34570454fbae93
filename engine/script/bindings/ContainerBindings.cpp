// Array and Dictionary under their C++ names. Positions are counted from 0
// as in C++; a negative position is out of range, and indexOfObject gives
// -1 for an object that is not there.

#include "engine/script/bindings/ContainerBindings.h"

#include <optional>
#include <string>

#include "engine/containers/Array.h"
#include "engine/containers/Dictionary.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/GeometryBindings.h"

namespace engine {
namespace script {

// Dictionary keys: a script number is an integer key, a script string a
// text key (tolua's string check would take 1 for "1").
template <>
struct Arg<DictKey> {
    using Stored = DictKey;
    // A key is read from a plain Lua number or string, not from a bound engine object.
    static constexpr bool isObject = false;
    // Decides whether argument i can be a key, and on failure fills e with the expected types. A
    // missing argument, nil, a boolean or a table is refused.
    static bool check(lua_State* L, int i, tolua_Error* e) {
        // lua_type reports the actual type without conversion. lua_isstring would also accept a
        // number and lua_isnumber a numeric string, which would blur the keys 1 and "1".
        const int type = lua_type(L, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) return true;
        setTypeError(e, i, "string|number");
        return false;
    }
    // Relies on check() having accepted the argument: whatever is not a number is read as a
    // string.
    static DictKey get(lua_State* L, int i) {
        // The number test comes first, so 1 gives an integer key with value 1, while "1" falls
        // through to the text key below.
        if (lua_type(L, i) == LUA_TNUMBER) return DictKey::of(numberTo<intptr_t>(lua_tonumber(L, i)));
        return DictKey::of(Arg<std::string>::get(L, i));
    }
    // Has to stay the same text as the one check() reports, so that messages name the type alike.
    static std::string typeName() { return "string|number"; }
};

namespace {
// Turns a script position into a C++ index. The parameter is a double so that a negative number
// arrives as it is and can be tested before the cast, since casting it to size_t would be
// undefined. Fractions are cut off: 2.9 gives 2, while -0.5 and -1 give Array::npos. NaN fails the
// comparison and gives npos too.
size_t position(double index) { return index >= 0 ? static_cast<size_t>(index) : Array::npos; }
}  // namespace

// Binds both containers. Methods of Array that take a position pass it through position(), and
// Dictionary methods that take either kind of key receive it through Arg<DictKey>. A new method
// should do the same to keep the counting and key rules uniform.
void registerContainerBindings(lua_State* L) {
    Registration reg(L);
    ClassBinder<Array>(reg)
        .staticFunction("create", []() { return Array::create(); })
        .staticFunction("createWithCapacity", [](size_t capacity) { return Array::createWithCapacity(capacity); })
        .staticFunction("createWithArray", [](const Array* other) { return Array::createWithArray(other); })
        .staticFunction("createWithContentsOfFile",
                        [](const std::string& path) { return Array::createWithContentsOfFile(path); })
        .method("count", [](Array* a) { return a->count(); })
        .method("objectAtIndex", [](Array* a, double index) { return a->objectAtIndex(position(index)); })
        .method("lastObject", [](Array* a) { return a->lastObject(); })
        .method("containsObject", [](Array* a, Ref* object) { return a->containsObject(object); })
        .method("indexOfObject", [](Array* a, Ref* object) {
            // The result is a double because size_t cannot hold -1. An object at the third place
            // gives 2.0, an absent one -1.0. Handing that -1 back to objectAtIndex turns it into
            // npos again through position().
            const size_t index = a->indexOfObject(object);
            return index == Array::npos ? -1.0 : static_cast<double>(index);
        })
        .method("addObject", [](Array* a, Ref* object) { a->addObject(object); })
        .method("addObjectsFromArray", [](Array* a, const Array* other) { a->addObjectsFromArray(other); })
        .method("insertObject", [](Array* a, Ref* object, double index) { a->insertObject(object, position(index)); })
        .method("replaceObjectAtIndex",
                [](Array* a, double index, Ref* object) { a->replaceObjectAtIndex(position(index), object); })
        .method("removeObject", [](Array* a, Ref* object) { a->removeObject(object); })
        .method("removeObjectAtIndex", [](Array* a, double index) { a->removeObjectAtIndex(position(index)); })
        .method("removeLastObject", [](Array* a) { a->removeLastObject(); })
        .method("removeAllObjects", [](Array* a) { a->removeAllObjects(); })
        .method("exchangeObjectAtIndex",
                [](Array* a, double i, double j) { a->exchangeObjectAtIndex(position(i), position(j)); })
        .method("reverseObjects", [](Array* a) { a->reverseObjects(); });

    // Only setObject, objectForKey and removeObjectForKey accept both kinds of key. The typed
    // getters, from valueForKey on, take text keys, so a value stored under the integer 1 is
    // fetched with objectForKey(1).
    ClassBinder<Dictionary>(reg)
        .staticFunction("create", []() { return Dictionary::create(); })
        .staticFunction("createWithDictionary",
                        [](const Dictionary* other) { return Dictionary::createWithDictionary(other); })
        .staticFunction("createWithContentsOfFile",
                        [](const std::string& path) { return Dictionary::createWithContentsOfFile(path); })
        .method("count", [](Dictionary* d) { return d->count(); })
        .method("allKeys", [](Dictionary* d) { return d->allKeys(); })
        .method("setObject", [](Dictionary* d, Ref* object, DictKey key) {
            // isInteger tells which half of the key counts: number or text. The choice has to be
            // made here because Dictionary has one overload for each.
            if (key.isInteger) d->setObject(object, key.number);
            else d->setObject(object, key.text);
        })
        .method("objectForKey", [](Dictionary* d, DictKey key) {
            // Both overloads must return a common type, as the conditional expression has a single
            // result.
            return key.isInteger ? d->objectForKey(key.number) : d->objectForKey(key.text);
        })
        .method("removeObjectForKey", [](Dictionary* d, DictKey key) {
            // Uses the same split as setObject, so an entry is removed under the same kind of key
            // it was stored with.
            if (key.isInteger) d->removeObjectForKey(key.number);
            else d->removeObjectForKey(key.text);
        })
        .method("removeAllObjects", [](Dictionary* d) { d->removeAllObjects(); })
        .method("valueForKey", [](Dictionary* d, const std::string& key) { return d->valueForKey(key); })
        .method("stringForKey", [](Dictionary* d, const std::string& key, std::optional<std::string> fallback) {
            // An omitted fallback becomes an empty string, so the C++ call gets a default in
            // either case. The getters below do the same with 0, 0.0 or false: intForKey("lives")
            // passes 0, intForKey("lives", 3) passes 3.
            return d->stringForKey(key, fallback.value_or(std::string()));
        })
        .method("intForKey", [](Dictionary* d, const std::string& key, std::optional<int> fallback) {
            return d->intForKey(key, fallback.value_or(0));
        })
        .method("floatForKey", [](Dictionary* d, const std::string& key, std::optional<float> fallback) {
            return d->floatForKey(key, fallback.value_or(0.0f));
        })
        .method("doubleForKey", [](Dictionary* d, const std::string& key, std::optional<double> fallback) {
            return d->doubleForKey(key, fallback.value_or(0.0));
        })
        .method("boolForKey", [](Dictionary* d, const std::string& key, std::optional<bool> fallback) {
            return d->boolForKey(key, fallback.value_or(false));
        })
        .method("dictionaryForKey", [](Dictionary* d, const std::string& key) { return d->dictionaryForKey(key); })
        .method("arrayForKey", [](Dictionary* d, const std::string& key) { return d->arrayForKey(key); })
        .method("pointForKey", [](Dictionary* d, const std::string& key) { return d->pointForKey(key); })
        .method("sizeForKey", [](Dictionary* d, const std::string& key) { return d->sizeForKey(key); })
        .method("rectForKey", [](Dictionary* d, const std::string& key) { return d->rectForKey(key); })
        .method("writeToFile", [](Dictionary* d, const std::string& path) { return d->writeToFile(path); });
}

}  // namespace script
}  // namespace engine
