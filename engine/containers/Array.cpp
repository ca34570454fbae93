/*
 * Keeps objects in a vector of counted references, in the order they were added. The mutators skip
 * null arguments and out-of-range positions instead of failing, so the rest of the code can treat
 * stored elements as present. Loading goes from a file to a value tree and then through the shared
 * plist conversion.
 */
#include "engine/containers/Array.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/containers/PlistConversion.h"
#include "engine/containers/PlistValue.h"

namespace engine {

Array* Array::create() {
    auto* a = new Array();
    // Hands over the creation reference, so a caller that keeps the array must take a reference of
    // its own.
    a->autorelease();
    return a;
}

Array* Array::createWithCapacity(size_t capacity) {
    Array* a = create();
    a->m_items.reserve(capacity);
    return a;
}

Array* Array::createWithArray(const Array* other) {
    Array* a = create();
    if (other) a->m_items = other->m_items;
    return a;
}

Array* Array::createWithContentsOfFile(const std::string& path) {
    auto value = loadPlistFile(path);
    if (!value) return nullptr;
    if (!value->isArray()) {
        log("Array: %s does not hold an array", path.c_str());
        return nullptr;
    }
    return createWithPlistValue(*value);
}

Array* Array::createWithPlistValue(const PlistValue& value) {
    if (!value.isArray()) return nullptr;
    return dynamic_cast<Array*>(objectFromPlistValue(value));
}

Ref* Array::objectAtIndex(size_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }

// Compares addresses, not contents: two String objects with the same text are different elements
// here.
size_t Array::indexOfObject(const Ref* object) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == object) return i;
    }
    return npos;
}

void Array::addObject(Ref* object) {
    if (object) m_items.emplace_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    // Inserting a vector's own range into itself is undefined, hence the separate copy.
    std::vector<RefPtr<Ref>> copy = other->m_items;  // `other` may be this array
    m_items.insert(m_items.end(), copy.begin(), copy.end());
}

void Array::insertObject(Ref* object, size_t index) {
    if (!object) return;
    // With 3 elements, index 10 becomes 3 and the object is appended.
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), RefPtr<Ref>(object));
}

void Array::replaceObjectAtIndex(size_t index, Ref* object) {
    if (!object || index >= m_items.size()) return;
    m_items[index] = object;
}

void Array::removeObject(const Ref* object) {
    size_t i = indexOfObject(object);
    if (i != npos) removeObjectAtIndex(i);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= m_items.size()) return;
    // Take the reference out first: the element's destructor may touch
    // this array again.
    RefPtr<Ref> dropped = std::move(m_items[index]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void Array::removeLastObject() {
    // The check also keeps size() - 1 from wrapping around on an empty array.
    if (!m_items.empty()) removeObjectAtIndex(m_items.size() - 1);
}

void Array::removeAllObjects() {
    // Elements are released when this local goes out of scope; a destructor that looks at the
    // array then finds it already empty.
    std::vector<RefPtr<Ref>> dropped;
    dropped.swap(m_items);
}

void Array::exchangeObjectAtIndex(size_t a, size_t b) {
    if (a < m_items.size() && b < m_items.size()) m_items[a].swap(m_items[b]);
}

void Array::reverseObjects() { std::reverse(m_items.begin(), m_items.end()); }

}  // namespace engine
