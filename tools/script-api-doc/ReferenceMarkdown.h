#pragma once
// Writes the script API reference (docs/script-api.md) from a surveyed
// script state: global functions and constants, modules, a class index by
// inheritance, and one section a class.

#include <string>

#include "tools/script-api-doc/ScriptSurface.h"

namespace scriptapidoc {

// The command that rewrites the committed reference, as the document and
// the check name it.
extern const char kRegenerateCommand[];

std::string referenceMarkdown(const ScriptSurface& surface);

// The heading anchor a Markdown viewer gives `heading` (lower case, letters,
// digits, '-' and '_' kept, spaces as '-'), before numbering repeats.
std::string headingAnchor(const std::string& heading);

}  // namespace scriptapidoc
