/*
 * Stores the members in a vector in insertion order, with two hash maps that lead from a text or
 * integer key to a position in it. The public overloads wrap their key in a DictKey and go through
 * set, find and remove, which must keep positions and maps in step. Typed readers look up the
 * member and convert it with the rules of PlistValue. Loading and saving pass through a value
 * tree.
 */
#include "engine/containers/Dictionary.h"

#include "engine/base/Log.h"
#include "engine/containers/Array.h"
#include "engine/containers/Data.h"
#include "engine/containers/GeometryStrings.h"
#include "engine/containers/Number.h"
#include "engine/containers/PlistConversion.h"
#include "engine/containers/PlistValue.h"
#include "engine/containers/String.h"

namespace engine {

namespace {

// The scalar reading of a member, so the typed readers share the
// property-list conversions.
PlistValue scalarOf(const Ref* object) {
    // A null object fails both casts as well, so a missing member ends up as the null value below,
    // which makes the typed readers return their fallback.
    if (auto* s = dynamic_cast<const String*>(object)) return PlistValue(s->getString());
    if (auto* n = dynamic_cast<const Number*>(object)) return plistValueFromObject(n);
    return PlistValue();
}

}  // namespace

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary* Dictionary::createWithDictionary(const Dictionary* other) {
    Dictionary* d = create();
    if (other && other != d) {
        // The maps hold positions, not pointers, so they stay valid for the copied vector. The
        // values themselves are shared with the other dictionary.
        d->m_entries = other->m_entries;
        d->m_textIndex = other->m_textIndex;
        d->m_numberIndex = other->m_numberIndex;
    }
    return d;
}

Dictionary* Dictionary::createWithContentsOfFile(const std::string& path) {
    auto value = loadPlistFile(path);
    if (!value) return nullptr;
    if (!value->isDict()) {
        log("Dictionary: %s does not hold a dictionary", path.c_str());
        return nullptr;
    }
    return createWithPlistValue(*value);
}

Dictionary* Dictionary::createWithContentsOfMemory(const void* data, size_t size) {
    auto value = parsePlist(data, size);
    if (!value) return nullptr;
    if (!value->isDict()) {
        log("Dictionary: the property list does not hold a dictionary");
        return nullptr;
    }
    return createWithPlistValue(*value);
}

Dictionary* Dictionary::createWithPlistValue(const PlistValue& value) {
    if (!value.isDict()) return nullptr;
    // The static cast holds because the conversion builds a Dictionary for a value of dictionary
    // type, which was checked just above.
    return static_cast<Dictionary*>(objectFromPlistValue(value));
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const auto& e : m_entries) {
        // The result can therefore be shorter than count().
        if (!e.key.isInteger) keys.push_back(e.key.text);
    }
    return keys;
}

Array* Dictionary::allKeysArray() const {
    Array* keys = Array::createWithCapacity(m_entries.size());
    for (const auto& e : m_entries) {
        if (e.key.isInteger) {
            keys->addObject(Number::create(static_cast<int64_t>(e.key.number)));
        } else {
            keys->addObject(String::create(e.key.text));
        }
    }
    return keys;
}

// Replacing a value keeps the key's original position; a new key goes to the end. With a, b
// stored, setting a again leaves the order a, b.
void Dictionary::set(DictKey key, Ref* object) {
    if (!object) {
        log("Dictionary: ignoring a null object for key \"%s\"", key.toString().c_str());
        return;
    }
    if (Ref* existing = find(key)) {
        if (existing == object) return;
        // find has just shown that the key is present, so operator[] cannot add an entry here.
        size_t i = key.isInteger ? m_numberIndex[key.number] : m_textIndex[key.text];
        RefPtr<Ref> old = std::move(m_entries[i].value);  // released after the update
        m_entries[i].value = object;
        return;
    }
    // The new entry's position is the size before the push. The maps are filled first because the
    // push moves the key's text away.
    size_t index = m_entries.size();
    if (key.isInteger) {
        m_numberIndex[key.number] = index;
    } else {
        m_textIndex[key.text] = index;
    }
    m_entries.push_back(Entry{std::move(key), RefPtr<Ref>(object)});
}

void Dictionary::setObject(Ref* object, const std::string& key) { set(DictKey::of(key), object); }
void Dictionary::setObject(Ref* object, intptr_t key) { set(DictKey::of(key), object); }

// Text "7" and integer 7 live in separate maps and are different keys. The returned pointer is
// borrowed from the entry.
Ref* Dictionary::find(const DictKey& key) const {
    if (key.isInteger) {
        auto it = m_numberIndex.find(key.number);
        return it == m_numberIndex.end() ? nullptr : m_entries[it->second].value.get();
    }
    auto it = m_textIndex.find(key.text);
    return it == m_textIndex.end() ? nullptr : m_entries[it->second].value.get();
}

Ref* Dictionary::objectForKey(const std::string& key) const { return find(DictKey::of(key)); }
Ref* Dictionary::objectForKey(intptr_t key) const { return find(DictKey::of(key)); }

// Takes time proportional to the number of members behind the removed one, since their positions
// must be renumbered.
void Dictionary::remove(const DictKey& key) {
    size_t index;
    if (key.isInteger) {
        auto it = m_numberIndex.find(key.number);
        if (it == m_numberIndex.end()) return;
        index = it->second;
        m_numberIndex.erase(it);
    } else {
        auto it = m_textIndex.find(key.text);
        if (it == m_textIndex.end()) return;
        index = it->second;
        m_textIndex.erase(it);
    }
    // The value may be the last reference to an object whose destructor
    // uses this dictionary: finish the bookkeeping before it goes.
    RefPtr<Ref> dropped = std::move(m_entries[index].value);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    // Later members have moved down by one. With a, b, c at 0, 1, 2, removing b puts c at 1, and
    // its map entry must change from 2 to 1 or lookups would read past the end.
    for (size_t i = index; i < m_entries.size(); ++i) {
        const DictKey& k = m_entries[i].key;
        if (k.isInteger) {
            m_numberIndex[k.number] = i;
        } else {
            m_textIndex[k.text] = i;
        }
    }
}

void Dictionary::removeObjectForKey(const std::string& key) { remove(DictKey::of(key)); }
void Dictionary::removeObjectForKey(intptr_t key) { remove(DictKey::of(key)); }

void Dictionary::removeAllObjects() {
    // The old entries outlive the clearing of both maps and are released on return, so a
    // destructor that calls back finds a consistent, empty dictionary.
    std::vector<Entry> dropped;
    dropped.swap(m_entries);
    m_textIndex.clear();
    m_numberIndex.clear();
}

std::string Dictionary::stringForKey(const std::string& key, const std::string& fallback) const {
    return scalarOf(objectForKey(key)).asString(fallback);
}

// Text "12.7" reads as 12, while 3000000000 does not fit an int and gives the fallback.
int Dictionary::intForKey(const std::string& key, int fallback) const {
    return scalarOf(objectForKey(key)).asInt(fallback);
}

float Dictionary::floatForKey(const std::string& key, float fallback) const {
    return scalarOf(objectForKey(key)).asFloat(fallback);
}

double Dictionary::doubleForKey(const std::string& key, double fallback) const {
    return scalarOf(objectForKey(key)).asDouble(fallback);
}

// Accepts words such as "yes" and "false" as well as numbers, where zero is false.
bool Dictionary::boolForKey(const std::string& key, bool fallback) const {
    return scalarOf(objectForKey(key)).asBool(fallback);
}

// A member of another type gives null, just like a missing one.
Dictionary* Dictionary::dictionaryForKey(const std::string& key) const { return objectForKey<Dictionary>(key); }
Array* Dictionary::arrayForKey(const std::string& key) const { return objectForKey<Array>(key); }
Data* Dictionary::dataForKey(const std::string& key) const { return objectForKey<Data>(key); }

// Reads String members only. Parsing is all or nothing: "{1,}" gives a zero point, not one with x
// set to 1.
Point Dictionary::pointForKey(const std::string& key) const {
    auto* s = objectForKey<String>(key);
    return s ? pointFromString(s->getString()) : Point();
}

Size Dictionary::sizeForKey(const std::string& key) const {
    auto* s = objectForKey<String>(key);
    return s ? sizeFromString(s->getString()) : Size();
}

Rect Dictionary::rectForKey(const std::string& key) const {
    auto* s = objectForKey<String>(key);
    return s ? rectFromString(s->getString()) : Rect();
}

PlistValue Dictionary::toPlistValue() const { return plistValueFromObject(this); }

// Converts the whole content before the file is written; the result tells whether the write
// succeeded.
bool Dictionary::writeToFile(const std::string& path) const {
    return writePlistFile(toPlistValue(), path, PlistFormat::Xml);
}

}  // namespace engine
