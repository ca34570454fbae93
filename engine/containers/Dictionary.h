#pragma once
// A map from keys to engine objects. Keys are texts or integers (both kinds
// may be mixed); the dictionary holds a reference to every value. Members
// keep their insertion order (for a loaded file: the file's order), so
// iteration is repeatable and "a later entry wins" rules can be applied.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"

namespace engine {

class Array;
class Data;
class PlistValue;

struct DictKey {
    bool isInteger = false;
    std::string text;
    intptr_t number = 0;

    static DictKey of(const std::string& s) { return DictKey{false, s, 0}; }
    static DictKey of(intptr_t n) { return DictKey{true, std::string(), n}; }
    std::string toString() const { return isInteger ? std::to_string(number) : text; }
    bool operator==(const DictKey& o) const {
        return isInteger == o.isInteger && (isInteger ? number == o.number : text == o.text);
    }
};

class Dictionary : public Ref {
public:
    struct Entry {
        DictKey key;
        RefPtr<Ref> value;
    };

    static Dictionary* create();  // autoreleased, like every create below
    static Dictionary* createWithDictionary(const Dictionary* other);  // shallow copy
    // A property-list file (XML or binary) whose top level is a dictionary;
    // null and a log line when it is missing, malformed or not a dictionary.
    static Dictionary* createWithContentsOfFile(const std::string& path);
    static Dictionary* createWithContentsOfMemory(const void* data, size_t size);
    // Strings become String, integers/reals/booleans Number, data Data,
    // dates Number (seconds since 1970), arrays Array, dictionaries
    // Dictionary. Null unless `value` is a dictionary.
    static Dictionary* createWithPlistValue(const PlistValue& value);

    size_t count() const { return m_entries.size(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    // Text keys in order (integer keys are left out).
    std::vector<std::string> allKeys() const;
    // Every key as an engine object: String for text keys, Number for
    // integer keys.
    Array* allKeysArray() const;

    // A null object is not stored (the key is left as it was).
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, intptr_t key);
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(intptr_t key) const;
    template <class T>
    T* objectForKey(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    template <class T>
    T* objectForKey(intptr_t key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeAllObjects();

    // Typed readers. A String or Number member converts (numbers stored as
    // text read as numbers and the other way round); a missing member or
    // one of another type gives the fallback.
    std::string valueForKey(const std::string& key) const { return stringForKey(key); }
    std::string stringForKey(const std::string& key, const std::string& fallback = std::string()) const;
    int intForKey(const std::string& key, int fallback = 0) const;
    float floatForKey(const std::string& key, float fallback = 0) const;
    double doubleForKey(const std::string& key, double fallback = 0) const;
    bool boolForKey(const std::string& key, bool fallback = false) const;
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    Data* dataForKey(const std::string& key) const;
    // "{x,y}", "{w,h}" and "{{x,y},{w,h}}" members; zero when malformed.
    Point pointForKey(const std::string& key) const;
    Size sizeForKey(const std::string& key) const;
    Rect rectForKey(const std::string& key) const;

    // The contents as a value tree (integer keys become their decimal
    // text; members that are not containers or boxed values are skipped).
    PlistValue toPlistValue() const;
    // Writes an XML property list atomically.
    bool writeToFile(const std::string& path) const;

    CORVEL_SCRIPT_OBJECT("Dictionary", Ref);

protected:
    Dictionary() = default;

private:
    void set(DictKey key, Ref* object);
    Ref* find(const DictKey& key) const;
    void remove(const DictKey& key);

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_textIndex;
    std::unordered_map<intptr_t, size_t> m_numberIndex;
};

}  // namespace engine
