/*
 * Fills one table with both directions of the name mapping and answers lookups from it. Loading
 * empties the table first, so a failed load leaves no old names behind.
 */
#include "movieclip/readers/TvSmallKeyMap.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace tavrin {

bool TvSmallKeyMap::loadFromText(const std::string& text, std::string* error) {
    m_map.clear();
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
        if (error) *error = rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    if (!doc.IsObject()) {
        if (error) *error = "the top level is not an object";
        return false;
    }
    for (const auto& m : doc.GetObject()) {
        std::string longName(m.name.GetString(), m.name.GetStringLength());
        std::string shortKey;
        if (m.value.IsInt64()) {
            shortKey = std::to_string(m.value.GetInt64());
        } else if (m.value.IsUint64()) {
            shortKey = std::to_string(m.value.GetUint64());
        } else if (m.value.IsString()) {
            shortKey.assign(m.value.GetString(), m.value.GetStringLength());
        } else {
            continue;
        }
        // emplace() keeps an entry that is already there. From "libName": 0 come "libName" -> "0"
        // and "0" -> "libName"; a later name with value 0 adds just its own forward entry.
        m_map.emplace(longName, shortKey);
        m_map.emplace(shortKey, longName);
    }
    return true;
}

// The result refers either to the argument or to a string in the map, so it must not be used after
// the argument is gone or the map has been reloaded.
const std::string& TvSmallKeyMap::keyFor(const std::string& name) const {
    if (m_map.empty()) return name;
    auto it = m_map.find(name);
    if (it == m_map.end() || it->second.empty() || it->second == " ") return name;
    return it->second;
}

}  // namespace tavrin
