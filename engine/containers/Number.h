#pragma once
// An engine object holding an integer, a real or a boolean, so numbers can
// live in engine containers (property-list integers, reals and booleans
// become numbers of the matching kind).

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Number : public Ref {
public:
    enum class Kind { Integer, Real, Bool };

    static Number* create(int64_t value);  // autoreleased
    static Number* createWithDouble(double value);
    static Number* createWithBool(bool value);

    Kind getKind() const { return m_kind; }
    int64_t int64Value() const;
    int intValue() const { return static_cast<int>(int64Value()); }
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    bool boolValue() const;
    std::string toString() const;

    bool isEqual(const Ref* other) const;

    CORVEL_SCRIPT_OBJECT("Number", Ref);

protected:
    Number(Kind kind, int64_t i, double d) : m_kind(kind), m_int(i), m_real(d) {}

private:
    Kind m_kind;
    int64_t m_int;
    double m_real;
};

}  // namespace engine
