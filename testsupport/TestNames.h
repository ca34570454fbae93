#pragma once
// Names for the cases of parameterised tests, made from their descriptions.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace corvel_test {

// `description` as a valid test name: every character other than an ASCII
// letter or digit becomes '_'.
std::string testNameFrom(const std::string& description);

template <class Case, class = void>
struct HasNameMember : std::false_type {};
template <class Case>
struct HasNameMember<Case, std::void_t<decltype(std::declval<Case>().name)>> : std::true_type {};

// Names each case of INSTANTIATE_TEST_SUITE_P by its `name` member, or by
// its `title` where it has none:
//   INSTANTIATE_TEST_SUITE_P(Table, MyTest, ::testing::Values(...), corvel_test::ByCaseName());
struct ByCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        if constexpr (HasNameMember<Case>::value) {
            return testNameFrom(info.param.name);
        } else {
            return testNameFrom(info.param.title);
        }
    }
};

}  // namespace corvel_test
