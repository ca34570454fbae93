#pragma once
// Finds the font file for a label's font name: a path to a font file
// (".ttf", ".otf", ".ttc", or any name with a '/') when it exists, otherwise
// the fontconfig match for the name as a family ("Arial" and "Helvetica"
// give Liberation Sans, "Courier" Liberation Mono on a Debian desktop).

#include <cstdint>
#include <string>

namespace engine {

// Empty when nothing matches.
std::string resolveFontFile(const std::string& fontName);

// A font file that has a glyph for `codePoint`, for text whose own font
// lacks it (CJK in a Latin face, as a phone's text renderer falls back):
// fontconfig's best match for the font's family that covers the
// character. Empty when no installed font covers it.
std::string resolveFallbackFontFile(const std::string& fontName, uint32_t codePoint);

}  // namespace engine
