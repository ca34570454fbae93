#pragma once
// The small-key configuration of JSON animation files: member names written
// as short keys. A configuration file maps long names to integers (or to
// strings):
//
//     { "libName": 0, "position": 1, "type": 2 }
//
// Both directions are entered (long name -> "0" and "0" -> long name), the
// first entry of a text winning. Values "" and " " leave a name unmapped;
// values that are neither integers nor strings are skipped.

#include <string>
#include <unordered_map>

namespace tavrin {

class TvSmallKeyMap {
public:
    // Replaces the map with the one in the JSON text. False (and an empty
    // map) when the text is not a JSON object; `error` says why.
    bool loadFromText(const std::string& text, std::string* error = nullptr);
    void clear() { m_map.clear(); }
    bool empty() const { return m_map.empty(); }
    size_t size() const { return m_map.size(); }

    // The mapped text of `name`, or `name` itself when it is not mapped.
    const std::string& keyFor(const std::string& name) const;

private:
    std::unordered_map<std::string, std::string> m_map;
};

}  // namespace tavrin
