#pragma once
// The text forms of points, sizes and rectangles used by property lists:
// "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Spaces around the numbers are
// allowed; anything else makes the parse fail.

#include <string>

#include "engine/math/Geometry.h"

namespace engine {

bool parsePoint(const std::string& text, Point* out);
bool parseSize(const std::string& text, Size* out);
bool parseRect(const std::string& text, Rect* out);

// The same, giving a zero value for malformed text.
Point pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

std::string stringFromPoint(const Point& p);
std::string stringFromSize(const Size& s);
std::string stringFromRect(const Rect& r);

}  // namespace engine
