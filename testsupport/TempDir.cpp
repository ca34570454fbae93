/*
 * Creates a uniquely named directory for a test and reports a failure to gtest.
 */
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

namespace corvel_test {

std::string makeTempDir(const char* tag) {
    std::string templ = std::string("/tmp/corvel-") + tag + "-XXXXXX";
    // mkdtemp writes the unique name over the X's, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    char* dir = ::mkdtemp(buf.data());
    EXPECT_NE(dir, nullptr) << "cannot make " << templ;
    return std::string(dir ? dir : "/tmp") + "/";
}

}  // namespace corvel_test
