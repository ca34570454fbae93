#pragma once
// An ordered list of engine objects. The array holds a reference to every
// element; removing an element drops it.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Dictionary;
class PlistValue;

class Array : public Ref {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    static Array* create();  // autoreleased, like every create below
    static Array* createWithCapacity(size_t capacity);
    static Array* createWithArray(const Array* other);  // shallow copy
    // A property-list file whose top level is an array; null (and a log
    // line) when it cannot be read or is not an array.
    static Array* createWithContentsOfFile(const std::string& path);
    static Array* createWithPlistValue(const PlistValue& value);

    size_t count() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // Null when the index is out of range.
    Ref* objectAtIndex(size_t index) const;
    template <class T>
    T* objectAtIndex(size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }
    Ref* lastObject() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }
    size_t indexOfObject(const Ref* object) const;

    // Null objects are not stored.
    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    void insertObject(Ref* object, size_t index);  // index clamped to count()
    void replaceObjectAtIndex(size_t index, Ref* object);
    void removeObject(const Ref* object);  // first occurrence
    void removeObjectAtIndex(size_t index);
    void removeLastObject();
    void removeAllObjects();
    void exchangeObjectAtIndex(size_t a, size_t b);
    void reverseObjects();

    using iterator = std::vector<RefPtr<Ref>>::const_iterator;
    iterator begin() const { return m_items.begin(); }
    iterator end() const { return m_items.end(); }

    CORVEL_SCRIPT_OBJECT("Array", Ref);

protected:
    Array() = default;

private:
    std::vector<RefPtr<Ref>> m_items;
};

}  // namespace engine
