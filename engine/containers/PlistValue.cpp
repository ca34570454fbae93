/*
 * Moves property lists between bytes and PlistValue trees with libplist, and implements the tree's
 * conversions and access. Reading runs from loadPlistFile through parsePlist to the recursive
 * fromNode; writing runs from writePlistFile through writePlist to toNode. Both directions are all
 * or nothing: one value that cannot be converted fails the whole document. The as... readers
 * convert between scalar types and return the caller's fallback when that is impossible.
 */
#include "engine/containers/PlistValue.h"

#include <plist/plist.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/base/Log.h"
#include "engine/containers/GeometryStrings.h"

namespace engine {

namespace {

// Property-list dates count from 2001-01-01 UTC.
constexpr double kAppleEpochOffset = 978307200.0;

// plist_t is an untyped pointer, hence the unique_ptr to void. Freeing the root frees its children
// too, so only roots belong in a NodePtr.
struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using NodePtr = std::unique_ptr<void, NodeDeleter>;

// Locale-independent, like the geometry strings.
bool parseNumberText(const std::string& s, double* out) {
    // The whole text must be a number apart from spaces and tabs at the ends: " +12 " gives 12,
    // while "12px" fails because parsing stops before the end.
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
    // from_chars does not accept a leading plus sign.
    if (p < end && *p == '+') ++p;
    double v = 0;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Builds the value for a node and its children. It returns false for a null node, an unsupported
// type or too much nesting, and leaves out untouched in those cases. The node stays owned by its
// tree.
bool fromNode(plist_t node, int depth, PlistValue* out) {
    if (!node) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            *out = PlistValue(b != 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Negative integers are stored as their two's complement.
            *out = PlistValue(static_cast<int64_t>(v));
            return true;
        }
        case PLIST_UID: {
            // The identifier is kept as a plain integer, so its special type is lost when the tree
            // is written again.
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            *out = PlistValue(static_cast<int64_t>(v));
            return true;
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            *out = PlistValue(v);
            return true;
        }
        case PLIST_STRING: {
            char* s = nullptr;
            // The library returns an allocated copy, which must be freed here once the text has
            // been taken over.
            plist_get_string_val(node, &s);
            *out = PlistValue(std::string(s ? s : ""));
            std::free(s);
            return true;
        }
        case PLIST_DATA: {
            char* d = nullptr;
            uint64_t len = 0;
            plist_get_data_val(node, &d, &len);
            Bytes bytes;
            // The length comes from the library, so zero bytes inside the data are kept. Empty
            // data skips the pointer arithmetic and gives an empty buffer.
            if (d && len) bytes.assign(reinterpret_cast<uint8_t*>(d), reinterpret_cast<uint8_t*>(d) + len);
            std::free(d);
            *out = PlistValue(std::move(bytes));
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            // Seconds and microseconds are joined and moved to the 1970 epoch: 0 s and 500000 us
            // become 978307200.5.
            plist_get_date_val(node, &sec, &usec);
            *out = PlistValue(PlistValue::Date{sec + usec / 1e6 + kAppleEpochOffset});
            return true;
        }
        case PLIST_ARRAY: {
            // Checked before descending, which bounds the recursion for deeply nested input.
            if (depth >= kPlistMaxDepth) return false;
            PlistValue::ArrayType items;
            uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                PlistValue item;
                // The item is borrowed from the array node and must not be freed.
                if (!fromNode(plist_array_get_item(node, i), depth + 1, &item)) return false;
                items.push_back(std::move(item));
            }
            *out = PlistValue(std::move(items));
            return true;
        }
        case PLIST_DICT: {
            if (depth >= kPlistMaxDepth) return false;
            PlistValue::DictType members;
            plist_dict_iter iter = nullptr;
            // The iterator is allocated by the library. Failures inside the loop therefore use
            // break, not return, so that the free after the loop is reached.
            plist_dict_new_iter(node, &iter);
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                // A null value marks the end of the dictionary.
                if (!value) {
                    std::free(key);
                    break;
                }
                PlistValue member;
                ok = fromNode(value, depth + 1, &member);
                // Appending keeps the order in which the library delivers the members.
                if (ok) members.emplace_back(std::string(key ? key : ""), std::move(member));
                std::free(key);
                if (!ok) break;
            }
            std::free(iter);
            if (!ok) return false;
            *out = PlistValue(std::move(members));
            return true;
        }
        default:
            return false;
    }
}

// Builds a node tree that the caller must free. Null means that the value, or something inside it,
// has no property-list form.
plist_t toNode(const PlistValue& v) {
    switch (v.type()) {
        case PlistValue::Type::Null: return nullptr;
        case PlistValue::Type::Bool: return plist_new_bool(v.asBool() ? 1 : 0);
        case PlistValue::Type::Integer: return plist_new_uint(static_cast<uint64_t>(v.asInt64()));
        case PlistValue::Type::Real: return plist_new_real(v.asDouble());
        case PlistValue::Type::String: return plist_new_string(v.stringPtr()->c_str());
        case PlistValue::Type::Data: {
            const Bytes& b = *v.dataPtr();
            return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
        }
        case PlistValue::Type::Date: {
            double s = v.datePtr()->seconds - kAppleEpochOffset;
            // Rounding down keeps the microseconds from being negative. A date of 978307199.75
            // gives s = -0.25, stored as -1 s and 750000 us.
            double whole = std::floor(s);
            return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((s - whole) * 1e6)));
        }
        case PlistValue::Type::Array: {
            plist_t node = plist_new_array();
            for (const auto& item : *v.arrayPtr()) {
                plist_t child = toNode(item);
                if (!child) {
                    // Children appended so far belong to the node and are freed with it.
                    plist_free(node);
                    return nullptr;
                }
                // Passes ownership of the child to the array node.
                plist_array_append_item(node, child);
            }
            return node;
        }
        case PlistValue::Type::Dict: {
            plist_t node = plist_new_dict();
            for (const auto& member : *v.dictPtr()) {
                plist_t child = toNode(member.second);
                if (!child) {
                    plist_free(node);
                    return nullptr;
                }
                // Here too the child now belongs to its parent.
                plist_dict_set_item(node, member.first.c_str(), child);
            }
            return node;
        }
    }
    return nullptr;
}

}  // namespace

std::string PlistValue::asString(const std::string& fallback) const {
    switch (type()) {
        case Type::String: return *stringPtr();
        case Type::Integer: return std::to_string(std::get<int64_t>(m_v));
        case Type::Real: {
            char buf[40];
            // Seventeen significant digits are enough to read back exactly the same double, at the
            // price of longer text: 0.1 becomes 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(m_v));
            return buf;
        }
        case Type::Bool: return std::get<bool>(m_v) ? "true" : "false";
        default: return fallback;
    }
}

int64_t PlistValue::asInt64(int64_t fallback) const {
    switch (type()) {
        case Type::Integer: return std::get<int64_t>(m_v);
        case Type::Bool: return std::get<bool>(m_v) ? 1 : 0;
        case Type::Real:
        case Type::String: {
            // NaN stands for "not a number text", so such strings reach the fallback through the
            // finite test below.
            double d = asDouble(std::numeric_limits<double>::quiet_NaN());
            // The limits lie just inside the int64_t range of about 9.223e18, because casting a
            // double outside that range is undefined. Within it, the fraction is cut off: "12.7"
            // gives 12 and -12.7 gives -12.
            if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return fallback;
            return static_cast<int64_t>(d);
        }
        default: return fallback;
    }
}

int PlistValue::asInt(int fallback) const {
    // The fallback passes through the 64-bit reader unchanged, as an int always fits the range
    // test below.
    int64_t v = asInt64(fallback);
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return fallback;
    return static_cast<int>(v);
}

double PlistValue::asDouble(double fallback) const {
    switch (type()) {
        case Type::Integer: return static_cast<double>(std::get<int64_t>(m_v));
        case Type::Real: return std::get<double>(m_v);
        case Type::Bool: return std::get<bool>(m_v) ? 1.0 : 0.0;
        case Type::String: {
            double d;
            return parseNumberText(*stringPtr(), &d) ? d : fallback;
        }
        default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(m_v);
        case Type::Integer: return std::get<int64_t>(m_v) != 0;
        case Type::Real: return std::get<double>(m_v) != 0;
        case Type::String: {
            const std::string& s = *stringPtr();
            // The words are matched exactly in these spellings; "True" is not among them and, not
            // being a number, gives the fallback. Numeric text counts as true unless it is zero,
            // so "2" is true and "0.0" false.
            if (s == "true" || s == "TRUE" || s == "yes" || s == "YES") return true;
            if (s == "false" || s == "FALSE" || s == "no" || s == "NO") return false;
            double d;
            return parseNumberText(s, &d) ? d != 0 : fallback;
        }
        default: return fallback;
    }
}

// Values that are not strings, and malformed text, give a zero point.
Point PlistValue::asPoint() const { return isString() ? pointFromString(*stringPtr()) : Point(); }
Size PlistValue::asSize() const { return isString() ? sizeFromString(*stringPtr()) : Size(); }
Rect PlistValue::asRect() const { return isString() ? rectFromString(*stringPtr()) : Rect(); }

// Searches in order and returns the first match. The pointer leads into this value's member list,
// so adding a member may invalidate it.
const PlistValue* PlistValue::get(const std::string& key) const {
    const DictType* d = dictPtr();
    if (!d) return nullptr;
    for (const auto& member : *d) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

const PlistValue* PlistValue::at(size_t index) const {
    const ArrayType* a = arrayPtr();
    return a && index < a->size() ? &(*a)[index] : nullptr;
}

// Scalars and null count as empty.
size_t PlistValue::size() const {
    if (const DictType* d = dictPtr()) return d->size();
    if (const ArrayType* a = arrayPtr()) return a->size();
    return 0;
}

// A null value turns into a dictionary on first use; a value of another type is left unchanged.
// Returning the object itself allows calls to be chained.
PlistValue& PlistValue::set(const std::string& key, PlistValue value) {
    if (isNull()) m_v = DictType{};
    DictType* d = dictPtr();
    if (!d) return *this;
    for (auto& member : *d) {
        if (member.first == key) {
            // Replaces in place, so the member keeps its position.
            member.second = std::move(value);
            return *this;
        }
    }
    d->emplace_back(key, std::move(value));
    return *this;
}

PlistValue& PlistValue::push(PlistValue value) {
    // As with set, null becomes the needed container, here an array, and other types ignore the
    // call.
    if (isNull()) m_v = ArrayType{};
    if (ArrayType* a = arrayPtr()) a->push_back(std::move(value));
    return *this;
}

// The text in what serves only to name the source in log lines. Failures are logged and give an
// empty optional, never a partial tree.
std::optional<PlistValue> parsePlist(const void* data, size_t size, const char* what) {
    if (!data || size == 0) {
        log("plist: %s is empty", what);
        return std::nullopt;
    }
    // Must come before the size is narrowed to 32 bits for the library call.
    if (size > kPlistReadLimit) {
        log("plist: %s is too large (%zu bytes)", what, size);
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(static_cast<const char*>(data), static_cast<uint32_t>(size), &root);
    // Frees the node tree on every return below; value holds copies and does not depend on it.
    NodePtr holder(root);
    if (!root) {
        log("plist: %s is not a valid property list", what);
        return std::nullopt;
    }
    PlistValue value;
    if (!fromNode(root, 0, &value)) {
        log("plist: %s holds unsupported or too deeply nested values", what);
        return std::nullopt;
    }
    return value;
}

std::optional<PlistValue> loadPlistFile(const std::string& path) {
    // Passes the same limit to the file reader that parsePlist applies to its input.
    auto data = FileUtils::getInstance().getFileData(path, kPlistReadLimit);
    if (!data) {
        log("plist: cannot load %s", path.c_str());
        return std::nullopt;
    }
    return parsePlist(data->data(), data->size(), path.c_str());
}

std::string writePlist(const PlistValue& value, PlistFormat format) {
    NodePtr node(toNode(value));
    // An empty result signals failure, for instance a null value somewhere in the tree.
    if (!node) return std::string();
    char* out = nullptr;
    uint32_t len = 0;
    if (format == PlistFormat::Xml) {
        plist_to_xml(static_cast<plist_t>(node.get()), &out, &len);
    } else {
        plist_to_bin(static_cast<plist_t>(node.get()), &out, &len);
    }
    // Copies by length, since the binary format contains zero bytes, and before the library's
    // buffer is released.
    std::string result(out ? out : "", out ? len : 0);
    // The buffer must go back through the free function that matches the writer used.
    if (format == PlistFormat::Xml) {
        plist_to_xml_free(out);
    } else {
        plist_to_bin_free(out);
    }
    return result;
}

bool writePlistFile(const PlistValue& value, const std::string& path, PlistFormat format) {
    std::string bytes = writePlist(value, format);
    // Stops before the file is touched, so an existing file survives a value that cannot be
    // written.
    if (bytes.empty()) {
        log("plist: nothing to write to %s", path.c_str());
        return false;
    }
    return FileUtils::getInstance().writeToFile(path, bytes);
}

}  // namespace engine
