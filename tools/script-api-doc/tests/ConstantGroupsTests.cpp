// Families of global constants: labels from the leading words, families
// whose numbers repeat split into their enumerations, value order inside.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/script-api-doc/ConstantGroups.h"

namespace {

using scriptapidoc::ConstantGroup;
using scriptapidoc::NamedValue;

NamedValue number(const std::string& name, double value) {
    NamedValue v;
    v.name = name;
    v.number = true;
    v.numeric = value;
    v.value = std::to_string(value);
    return v;
}

std::vector<std::string> names(const ConstantGroup& g) {
    std::vector<std::string> out;
    for (const NamedValue& v : g.members) out.push_back(v.name);
    return out;
}

TEST(ConstantFamily, LabelsAreTheLeadingWordsUpToTheFirstLongOne) {
    const struct {
        const char* name;
        const char* family;
    } cases[] = {
        {"TV_LOG_DEBUG", "TV_LOG_*"},                     // short first word
        {"DOWNLOAD_NO_ERROR", "DOWNLOAD_*"},              // long first word
        {"kCCTouchesOneByOne", "kCCTouches*"},            // a run of capitals is one word
        {"kTexture2DPixelFormat_RGB565", "kTexture2D*"},  // digits stay in their word
        {"tv_blendmode_add", "tv_blendmode_*"},
        {"TvAlignTop", "TvAlign*"},
        {"kTv", "kTv"},  // no long word before the last: no family
        {"ccp", "ccp"},
        {"", ""},
        {"_", "_"},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptapidoc::constantFamily(c.name), c.family) << c.name;
}

TEST(GroupConstants, RepeatedNumbersSplitAFamilyIntoItsEnumerations) {
    // APP_* holds two enumerations counting from 1; DOWNLOAD_* is one
    // enumeration even though some of its names share further words.
    const std::vector<ConstantGroup> groups = scriptapidoc::groupConstants({
        number("APP_NETWORK_WIFI", 2),
        number("APP_DEV_MODE", 1),
        number("APP_NETWORK_NO", 1),
        number("APP_TEST_MODE", 2),
        number("DOWNLOAD_RETRY_LATER", 106),
        number("DOWNLOAD_NO_ERROR", 0),
        number("DOWNLOAD_RETRY_NOW", 107),
        number("DOWNLOAD_WRITE_ERROR", 23),
    });
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].label, "APP_*");
    EXPECT_EQ(names(groups[0]), (std::vector<std::string>{"APP_DEV_MODE", "APP_TEST_MODE"}));
    EXPECT_EQ(groups[1].label, "APP_NETWORK_*");
    EXPECT_EQ(names(groups[1]), (std::vector<std::string>{"APP_NETWORK_NO", "APP_NETWORK_WIFI"}));
    EXPECT_EQ(groups[2].label, "DOWNLOAD_*");
    EXPECT_EQ(names(groups[2]), (std::vector<std::string>{"DOWNLOAD_NO_ERROR", "DOWNLOAD_WRITE_ERROR",
                                                          "DOWNLOAD_RETRY_LATER", "DOWNLOAD_RETRY_NOW"}));
}

TEST(GroupConstants, LoneNamesComeLastAndLabelsIgnoreCase) {
    NamedValue text;
    text.name = "GREETING";
    text.value = "\"hi\"";
    const std::vector<ConstantGroup> groups = scriptapidoc::groupConstants({
        text,
        number("TV_LOG_INFO", 2),
        number("tv_blend_add", 1),
        number("TV_LOG_DEBUG", 1),
        number("tv_blend_normal", 0),
        number("kSolo", 4),
        number("APP_MODE_ONLY", 1),
    });
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].label, "tv_blend_*");
    EXPECT_EQ(groups[1].label, "TV_LOG_*");
    EXPECT_EQ(groups[2].label, "");
    // Numbers by value before other values.
    EXPECT_EQ(names(groups[2]), (std::vector<std::string>{"APP_MODE_ONLY", "kSolo", "GREETING"}));
}

}  // namespace
