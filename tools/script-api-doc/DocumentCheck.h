#pragma once
// Telling a developer how a committed document differs from the text the
// generator writes.

#include <string>

namespace scriptapidoc {

// "" when the texts are equal; otherwise where they first differ, with that
// line of each (shortened), e.g.
//   line 12 differs
//     committed: - `Node:getTag() -> number`
//     generated: - `Node:getName() -> string`
std::string differenceHint(const std::string& committed, const std::string& generated);

}  // namespace scriptapidoc
