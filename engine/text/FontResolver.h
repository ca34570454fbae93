#pragma once
// Finds the font file for a label's font name: a path to a font file
// (".ttf", ".otf", ".ttc", or any name with a '/') when it exists, otherwise
// the fontconfig match for the name as a family ("Arial" and "Helvetica"
// give Liberation Sans, "Courier" Liberation Mono on a Debian desktop).

#include <string>

namespace engine {

// Empty when nothing matches.
std::string resolveFontFile(const std::string& fontName);

}  // namespace engine
