#pragma once
// Names for the cases of parameterised tests, made from their descriptions.

#include <gtest/gtest.h>

#include <string>

namespace corvel_test {

// `description` as a valid test name: every character other than an ASCII
// letter or digit becomes '_'.
std::string testNameFrom(const std::string& description);

// Names each case of INSTANTIATE_TEST_SUITE_P by its `name` member:
//   INSTANTIATE_TEST_SUITE_P(Table, MyTest, ::testing::Values(...), corvel_test::ByCaseName());
struct ByCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return testNameFrom(info.param.name);
    }
};

}  // namespace corvel_test
