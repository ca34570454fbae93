// The boxed values: String, Number, Data.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/base/StringFormat.h"
#include "engine/containers/Data.h"
#include "engine/containers/Number.h"
#include "engine/containers/PlistValue.h"
#include "engine/containers/String.h"

namespace engine {

// The object comes back autoreleased, so a caller that wants it to outlive the current pool must
// retain it or put it in a container.
String* String::create(const std::string& text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

// Null data gives an empty text object instead of a null pointer, whatever the size says. The size
// is passed on explicitly, so zero bytes inside the data stay part of the text.
String* String::createWithData(const void* data, size_t size) {
    if (!data) return create(std::string());
    return create(std::string(static_cast<const char*>(data), size));
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return create(text);
}

// The text conversions are the property-list ones, so a number stored as
// text in one file and as a number in another reads the same.
int String::intValue() const { return PlistValue(m_text).asInt(0); }
double String::doubleValue() const { return PlistValue(m_text).asDouble(0); }
bool String::boolValue() const { return PlistValue(m_text).asBool(false); }

// The cast yields null for a null pointer and for other object types, so both compare unequal. The
// text "1" is therefore not equal to the number 1.
bool String::isEqual(const Ref* other) const {
    auto* s = dynamic_cast<const String*>(other);
    return s && s->m_text == m_text;
}

Number* Number::create(int64_t value) {
    auto* n = new Number(Kind::Integer, value, static_cast<double>(value));
    n->autorelease();
    return n;
}

Number* Number::createWithDouble(double value) {
    auto* n = new Number(Kind::Real, 0, value);
    n->autorelease();
    return n;
}

Number* Number::createWithBool(bool value) {
    auto* n = new Number(Kind::Bool, value ? 1 : 0, value ? 1.0 : 0.0);
    n->autorelease();
    return n;
}

// Converting a double outside the int64_t range is undefined, so NaN, infinities and magnitudes
// from 9.2e18 up read as 0. That limit sits just below 2^63, about 9.223e18. Other reals are cut
// towards zero: -2.9 gives -2.
int64_t Number::int64Value() const {
    if (m_kind != Kind::Real) return m_int;
    if (!std::isfinite(m_real) || std::fabs(m_real) >= 9.2e18) return 0;
    return static_cast<int64_t>(m_real);
}

double Number::doubleValue() const { return m_kind == Kind::Real ? m_real : static_cast<double>(m_int); }

bool Number::boolValue() const { return m_kind == Kind::Real ? m_real != 0 : m_int != 0; }

// Reals take their text from PlistValue, so a number prints the same here as in a value tree. The
// return after the switch only serves a kind outside the three cases.
std::string Number::toString() const {
    switch (m_kind) {
        case Kind::Integer: return std::to_string(m_int);
        case Kind::Bool: return m_int ? "true" : "false";
        case Kind::Real: return PlistValue(m_real).asString();
    }
    return std::string();
}

// Kinds may differ: integer 2 equals real 2.0, and integer 1 equals the boolean true. Integer and
// boolean pairs compare as int64_t and stay exact. Once a real is involved both sides become
// doubles, so integers beyond 2^53 can match a neighbouring value.
bool Number::isEqual(const Ref* other) const {
    auto* n = dynamic_cast<const Number*>(other);
    if (!n) return false;
    if (m_kind == Kind::Real || n->m_kind == Kind::Real) return doubleValue() == n->doubleValue();
    return m_int == n->m_int;
}

Data* Data::create(Bytes bytes) {
    auto* d = new Data(std::move(bytes));
    d->autorelease();
    return d;
}

// A null pointer gives an empty object and the size is then ignored; otherwise the bytes are
// copied, so the caller keeps its own buffer.
Data* Data::create(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return create(p ? Bytes(p, p + size) : Bytes());
}

}  // namespace engine
