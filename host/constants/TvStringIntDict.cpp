/*
 * Numbers strings in the order they are first added and looks them up both ways.
 */
#include "host/constants/TvStringIntDict.h"

namespace tavrin {

TvStringIntDict::TvStringIntDict(int startValue) : m_nCounter(startValue) {}

int TvStringIntDict::addString(const std::string& name, int* out) {
    auto found = m_mStrToInt.find(name);
    if (found != m_mStrToInt.end()) {
        // A known name keeps its number; the result 0 tells the caller that nothing was added.
        if (out) *out = found->second;
        return 0;
    }
    // Counts up before use, so a start value of 10000 gives the first name 10001.
    ++m_nCounter;
    auto inserted = m_mStrToInt.emplace(name, m_nCounter).first;
    // Points at the key stored in the other map instead of copying the string.
    m_mIntToStr[m_nCounter] = &inserted->first;
    if (out) *out = m_nCounter;
    return 1;
}

int TvStringIntDict::addString(const std::string& name) { return addString(name, nullptr); }

bool TvStringIntDict::getInt(const std::string& name, int* out) const {
    auto found = m_mStrToInt.find(name);
    if (found == m_mStrToInt.end()) return false;
    if (out) *out = found->second;
    return true;
}

const char* TvStringIntDict::getStringFromInt(int number) const {
    auto found = m_mIntToStr.find(number);
    return found == m_mIntToStr.end() ? nullptr : found->second->c_str();
}

}  // namespace tavrin
