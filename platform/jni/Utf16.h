#pragma once
// UTF-8 <-> UTF-16 for Java strings. JNI's own "UTF" functions speak
// modified UTF-8 (NUL as two bytes, supplementary characters as surrogate
// pairs of three bytes each) and abort under CheckJNI on anything else, so
// every string crosses as UTF-16 instead.

#include <string>

namespace corvel::jni {

// Ill-formed input (stray continuation bytes, overlong forms, surrogates
// encoded in UTF-8, truncated sequences, values above U+10FFFF) becomes
// U+FFFD, one per maximal bad subpart.
std::u16string utf8ToUtf16(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const char16_t* text, size_t length);
inline std::string utf16ToUtf8(const std::u16string& text) { return utf16ToUtf8(text.data(), text.size()); }

}  // namespace corvel::jni
