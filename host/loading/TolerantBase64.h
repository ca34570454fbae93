#pragma once
// Lenient Base64 decoding in the manner of PHP's non-strict base64_decode:
// characters outside the alphabet are skipped, and so is "=", except that
// an "=" arriving after exactly one character of a 4-character group, and
// not followed by another "=", fails the whole decode.

#include <cstddef>

// Decodes `str` up to `length` bytes or its first NUL. Returns a block from
// the C allocator (free it), NUL-terminated, with the decoded length in
// *retLength; null (and *retLength 0) when the input is malformed as above.
unsigned char* php_base64_decode_ex(const unsigned char* str, size_t length, size_t* retLength);
