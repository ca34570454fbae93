/*
 * Sorts constants into labelled families by the leading words of their names. wordEnds cuts a name
 * into words, constantFamily turns them into a label, and families gathers the constants sharing
 * one. groupConstants starts with whole names and passes each family to addFamily, which calls
 * itself with a longer prefix while numbers repeat and a split is possible. Constants left without
 * a family collect in one loose list that is passed along and becomes the last group.
 */
#include "tools/script-api-doc/ConstantGroups.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace scriptapidoc {

namespace {

bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool isLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }

// Where each word ends in `name` (one past its last character).
std::vector<size_t> wordEnds(const std::string& name) {
    // Each i is the gap between name[i - 1] and name[i]. "CCTouches" gives 2 and 9. The end of the
    // name is handled first, so name[i] stays in range, and a trailing underscore adds no word.
    std::vector<size_t> ends;
    for (size_t i = 1; i <= name.size(); ++i) {
        if (i == name.size()) {
            if (name[i - 1] != '_') ends.push_back(i);
            break;
        }
        const char before = name[i - 1];
        const char here = name[i];
        const bool underscore = here == '_' && before != '_';
        const bool lowerToUpper = isLower(before) && isUpper(here);
        // "CCTouches": the last capital of a run starts the next word.
        const bool runEnds = isUpper(before) && isUpper(here) && i + 1 < name.size() && isLower(name[i + 1]);
        if (underscore || lowerToUpper || runEnds) ends.push_back(i);
    }
    return ends;
}

std::string lowered(const std::string& s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool lessLabel(const std::string& a, const std::string& b) {
    const std::string la = lowered(a), lb = lowered(b);
    // Labels differing only in case fall back to the exact text, which keeps their order fixed.
    return la != lb ? la < lb : a < b;
}

void orderMembers(std::vector<NamedValue>& members) {
    std::sort(members.begin(), members.end(), [](const NamedValue& a, const NamedValue& b) {
        // When just one of the two is a number, that one goes first.
        if (a.number != b.number) return a.number;
        if (a.number && a.numeric != b.numeric) return a.numeric < b.numeric;
        return a.name < b.name;
    });
}

bool numbersRepeat(const std::vector<NamedValue>& members) {
    std::set<double> seen;
    for (const NamedValue& v : members) {
        if (v.number && !seen.insert(v.numeric).second) return true;
    }
    return false;
}

// The families of `members` by name, those of one member gathered under "".
std::map<std::string, std::vector<NamedValue>> families(const std::vector<NamedValue>& members, size_t prefix) {
    std::map<std::string, std::vector<NamedValue>> byLabel;
    for (const NamedValue& v : members) {
        // With a prefix of 4, "APP_NETWORK_NO" leaves "NETWORK_NO", whose label "NETWORK_*" is
        // joined to the prefix again as "APP_NETWORK_*".
        const std::string rest = v.name.substr(prefix);
        const std::string label = constantFamily(rest);
        byLabel[label == rest ? std::string() : v.name.substr(0, prefix) + label].push_back(v);
    }
    for (auto it = byLabel.begin(); it != byLabel.end();) {
        if (!it->first.empty() && it->second.size() < 2) {
            // Adding the empty key during the walk is fine: a map insertion leaves iterators
            // valid, and "" sorts before the current entry, so the loop does not meet it.
            auto& loose = byLabel[std::string()];
            loose.insert(loose.end(), it->second.begin(), it->second.end());
            it = byLabel.erase(it);
        } else {
            ++it;
        }
    }
    return byLabel;
}

// Adds the family `label`, split into its own families when its numbers repeat.
void addFamily(const std::string& label, std::vector<NamedValue> members, std::vector<ConstantGroup>& groups,
               std::vector<NamedValue>& loose) {
    if (numbersRepeat(members)) {
        auto inner = families(members, label.size() - 1);  // the label without "*"
        // A single inner family would separate nothing, so the members then stay together under
        // the outer label despite their repeated numbers.
        if (inner.size() > 1) {
            for (auto& family : inner) {
                if (family.first.empty()) continue;
                addFamily(family.first, std::move(family.second), groups, loose);
            }
            // Creates an empty list when nothing was left over. Two or more leftovers keep the
            // outer label; a lone one joins the loose constants.
            std::vector<NamedValue>& rest = inner[std::string()];
            if (rest.size() >= 2) {
                groups.push_back({label, std::move(rest)});
            } else {
                loose.insert(loose.end(), rest.begin(), rest.end());
            }
            return;
        }
    }
    groups.push_back({label, std::move(members)});
}

}  // namespace

std::string constantFamily(const std::string& name) {
    const std::vector<size_t> ends = wordEnds(name);
    size_t start = 0;
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        while (start < ends[k] && name[start] == '_') ++start;
        // For "TV_LOG_DEBUG" the ends are 2, 6 and 12: "TV" is too short, "LOG" runs from 3 to 6,
        // and the underscore after it is taken in, giving "TV_LOG_*". The loop leaves out the last
        // word.
        if (ends[k] - start > 2) {
            const size_t end = ends[k] < name.size() && name[ends[k]] == '_' ? ends[k] + 1 : ends[k];
            return name.substr(0, end) + "*";
        }
        start = ends[k];
    }
    return name;
}

std::vector<ConstantGroup> groupConstants(const std::vector<NamedValue>& constants) {
    std::vector<ConstantGroup> groups;
    std::vector<NamedValue> loose;
    for (auto& family : families(constants, 0)) {
        if (family.first.empty()) loose.insert(loose.end(), family.second.begin(), family.second.end());
        else addFamily(family.first, std::move(family.second), groups, loose);
    }
    std::sort(groups.begin(), groups.end(),
              [](const ConstantGroup& a, const ConstantGroup& b) { return lessLabel(a.label, b.label); });
    // Appended after the sort, since the empty label would otherwise come first.
    if (!loose.empty()) groups.push_back({std::string(), std::move(loose)});
    for (ConstantGroup& g : groups) orderMembers(g.members);
    return groups;
}

}  // namespace scriptapidoc
