#pragma once
// Two-way dictionary between names and the integers handed out for them.
// Numbers are handed out in increasing order and never reused.

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace tavrin {

class TvStringIntDict : public engine::Ref {
public:
    // The first name added receives startValue + 1.
    explicit TvStringIntDict(int startValue);

    // Known name: *out = its number, returns 0. New name: registers it with
    // the next number, *out = that number, returns 1.
    int addString(const std::string& name, int* out);
    int addString(const std::string& name);
    // True and *out = the number when the name is known; *out untouched
    // otherwise.
    bool getInt(const std::string& name, int* out) const;
    // The name of a number, or null when it was never handed out.
    const char* getStringFromInt(int number) const;

    int lastValue() const { return m_nCounter; }
    size_t size() const { return m_mStrToInt.size(); }

    CORVEL_SCRIPT_OBJECT("TvStringIntDict", engine::Ref);

private:
    std::map<std::string, int> m_mStrToInt;
    // Values point at the keys of m_mStrToInt (map nodes never move).
    std::map<int, const std::string*> m_mIntToStr;
    int m_nCounter;
};

}  // namespace tavrin
