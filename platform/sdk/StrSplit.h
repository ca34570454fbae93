#pragma once

#include <string>
#include <vector>

namespace tavrin {

// Appends every maximal run of characters not in `delimiters` to `out`, in
// order; never an empty piece.
void strSplit(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);

}  // namespace tavrin
