#pragma once
// A property list as a plain C++ value tree.
//
// Unlike the engine containers this holds no counted objects, so it can be
// built on any thread (sheet dictionaries are read off the rendering thread)
// and handed over; Dictionary::createWithPlistValue turns it into engine
// containers on the rendering thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/math/Geometry.h"

namespace engine {

class PlistValue {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dict };
    using ArrayType = std::vector<PlistValue>;
    // Members in file order; lookups are by first match.
    using DictType = std::vector<std::pair<std::string, PlistValue>>;
    // Seconds since 1970-01-01 UTC.
    struct Date {
        double seconds = 0;
        bool operator==(const Date& o) const { return seconds == o.seconds; }
    };

    PlistValue() = default;
    PlistValue(bool b) : m_v(b) {}
    PlistValue(int i) : m_v(int64_t(i)) {}
    PlistValue(int64_t i) : m_v(i) {}
    PlistValue(double d) : m_v(d) {}
    PlistValue(const char* s) : m_v(std::string(s)) {}
    PlistValue(std::string s) : m_v(std::move(s)) {}
    PlistValue(Bytes b) : m_v(std::move(b)) {}
    PlistValue(Date d) : m_v(d) {}
    PlistValue(ArrayType a) : m_v(std::move(a)) {}
    PlistValue(DictType d) : m_v(std::move(d)) {}

    static PlistValue array() { return PlistValue(ArrayType{}); }
    static PlistValue dict() { return PlistValue(DictType{}); }

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real || type() == Type::Bool; }

    // Typed readers. Numbers and numeric strings convert to each other the
    // way sheet and particle files mix them; anything else gives `fallback`.
    std::string asString(const std::string& fallback = std::string()) const;
    int64_t asInt64(int64_t fallback = 0) const;
    int asInt(int fallback = 0) const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    // true/false, non-zero numbers, and the texts "true"/"yes"/non-zero.
    bool asBool(bool fallback = false) const;
    Point asPoint() const;  // "{x,y}"
    Size asSize() const;    // "{w,h}"
    Rect asRect() const;    // "{{x,y},{w,h}}"

    const std::string* stringPtr() const { return std::get_if<std::string>(&m_v); }
    const Bytes* dataPtr() const { return std::get_if<Bytes>(&m_v); }
    const ArrayType* arrayPtr() const { return std::get_if<ArrayType>(&m_v); }
    const DictType* dictPtr() const { return std::get_if<DictType>(&m_v); }
    ArrayType* arrayPtr() { return std::get_if<ArrayType>(&m_v); }
    DictType* dictPtr() { return std::get_if<DictType>(&m_v); }
    const Date* datePtr() const { return std::get_if<Date>(&m_v); }

    // Member of a dictionary (null when absent or not a dictionary).
    const PlistValue* get(const std::string& key) const;
    // Element of an array (null when out of range or not an array).
    const PlistValue* at(size_t index) const;
    size_t size() const;  // members of a dictionary or array, else 0

    // Sets (replacing) a dictionary member; turns a null value into a
    // dictionary first.
    PlistValue& set(const std::string& key, PlistValue value);
    // Appends to an array; turns a null value into an array first.
    PlistValue& push(PlistValue value);

    bool operator==(const PlistValue& o) const { return m_v == o.m_v; }
    bool operator!=(const PlistValue& o) const { return !(*this == o); }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, Date, ArrayType, DictType> m_v;
};

// Largest property-list file the loaders read.
constexpr uint64_t kPlistReadLimit = 64ull * 1024 * 1024;
// Deepest nesting of containers accepted when a file is read.
constexpr int kPlistMaxDepth = 256;

// Parses an XML or binary property list. Nothing (and a log line naming
// `what`) when the data is not a well-formed property list.
std::optional<PlistValue> parsePlist(const void* data, size_t size, const char* what = "memory");
// Reads a property-list file through FileUtils (relative names resolve
// against the package root).
std::optional<PlistValue> loadPlistFile(const std::string& path);

enum class PlistFormat { Xml, Binary };
// Serialises a value tree; an empty result when the tree holds a null.
std::string writePlist(const PlistValue& value, PlistFormat format = PlistFormat::Xml);
// Serialises and writes atomically through FileUtils.
bool writePlistFile(const PlistValue& value, const std::string& path, PlistFormat format = PlistFormat::Xml);

}  // namespace engine
