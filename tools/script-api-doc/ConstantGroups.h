#pragma once
// Groups global constants into families by their leading words
// (TV_LOG_DEBUG and TV_LOG_INFO under "TV_LOG_*"), so a long list of
// constants reads as a few short ones.

#include <string>
#include <vector>

#include "tools/script-api-doc/ScriptSurface.h"

namespace scriptapidoc {

// The family label of a name: its text up to and including the first word
// longer than two letters, and "*" ("kCCTouchesOneByOne" -> "kCCTouches*",
// "DOWNLOAD_NO_ERROR" -> "DOWNLOAD_*"). Words are split at underscores and
// at changes of case; short leading words ("k", "TV", "CC") are prefixes,
// not families. A name whose only long word is its last is its own label.
std::string constantFamily(const std::string& name);

struct ConstantGroup {
    std::string label;                // "TV_LOG_*"; "" for the constants in no family
    std::vector<NamedValue> members;  // numbers by value, then the rest; ties by name
};

// Families of at least two constants, ordered by label; the constants in
// no such family come last under the empty label. A family whose numbers
// repeat holds several enumerations: its own families are split off
// (APP_NETWORK_* out of APP_*, as APP_NETWORK_NO and APP_DEV_MODE are both 1).
std::vector<ConstantGroup> groupConstants(const std::vector<NamedValue>& constants);

}  // namespace scriptapidoc
