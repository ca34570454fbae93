/*
 * Reads and writes the brace notation for points, sizes and rectangles. A small cursor walks over
 * the text, and the parse functions chain its steps with short-circuit tests, so the first
 * mismatch ends the parse. The output is assigned only after the whole text has matched.
 */
#include "engine/containers/GeometryStrings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// A position in text owned by the caller, who must keep it alive. After a failed step the position
// may be partly advanced, so the cursor cannot be reused for another attempt.
struct Cursor {
    const char* p;
    const char* end;

    void skipSpace() {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    // Consumes the character only on a match; leading white space is skipped either way.
    bool take(char c) {
        skipSpace();
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    // Locale-independent: a game may run under a locale whose decimal
    // separator is a comma, which would break strtod on "{1.5,2}".
    bool number(float* out) {
        skipSpace();
        // from_chars does not accept a leading plus sign.
        if (p < end && *p == '+') ++p;
        double v = 0;
        auto r = std::from_chars(p, end, v, std::chars_format::general);
        // from_chars also reads "inf" and "nan", which are refused here.
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        p = r.ptr;
        *out = static_cast<float>(v);
        return true;
    }
    bool pair(float* a, float* b) { return take('{') && number(a) && take(',') && number(b) && take('}'); }
    bool atEnd() {
        skipSpace();
        return p == end;
    }
};

std::string format(float v) {
    char buf[32];
    // Keeps six significant digits: 0.1f becomes "0.1" and 1234567 becomes "1.23457e+06", an
    // exponent form that number() reads too.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

bool parsePoint(const std::string& text, Point* out) {
    Cursor c{text.data(), text.data() + text.size()};
    Point p;
    if (!c.pair(&p.x, &p.y) || !c.atEnd()) return false;
    // A null out turns the call into a plain validity check.
    if (out) *out = p;
    return true;
}

bool parseSize(const std::string& text, Size* out) {
    Cursor c{text.data(), text.data() + text.size()};
    Size s;
    if (!c.pair(&s.width, &s.height) || !c.atEnd()) return false;
    if (out) *out = s;
    return true;
}

bool parseRect(const std::string& text, Rect* out) {
    Cursor c{text.data(), text.data() + text.size()};
    Rect r;
    // For "{{1,2},{3,4}}" the outer brace is taken first, then {1,2} as the origin, the comma,
    // {3,4} as the size and the closing brace.
    if (!c.take('{') || !c.pair(&r.origin.x, &r.origin.y) || !c.take(',') ||
        !c.pair(&r.size.width, &r.size.height) || !c.take('}') || !c.atEnd()) {
        return false;
    }
    if (out) *out = r;
    return true;
}

Point pointFromString(const std::string& text) {
    Point p;
    return parsePoint(text, &p) ? p : Point();
}

Size sizeFromString(const std::string& text) {
    Size s;
    return parseSize(text, &s) ? s : Size();
}

Rect rectFromString(const std::string& text) {
    Rect r;
    return parseRect(text, &r) ? r : Rect();
}

std::string stringFromPoint(const Point& p) { return "{" + format(p.x) + "," + format(p.y) + "}"; }
std::string stringFromSize(const Size& s) { return "{" + format(s.width) + "," + format(s.height) + "}"; }
std::string stringFromRect(const Rect& r) {
    return "{" + stringFromPoint(r.origin) + "," + stringFromSize(r.size) + "}";
}

}  // namespace engine
