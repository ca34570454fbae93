/*
 * Makes a test name from a description, byte for byte, so the length stays the same.
 */
#include "testsupport/TestNames.h"

namespace corvel_test {

std::string testNameFrom(const std::string& description) {
    std::string name = description;
    // Different descriptions can meet in one name: "a-b" and "a b" both give "a_b".
    for (char& ch : name) {
        const bool letterOrDigit = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!letterOrDigit) ch = '_';
    }
    return name;
}

}  // namespace corvel_test
