/*
 * Checks the build settings and the JSON file that can override them at run time. The settings are
 * one shared object that a successful load changes for the whole process, so the fixture resets it
 * after each test. A store built after a load picks up the new values.
 */
#include "settings/AppInformation.h"
#include "settings/BuildSettings.h"

#include "engine/files/FileUtils.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

#include <gtest/gtest.h>
#include <filesystem>

namespace {

class BuildSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = corvel_test::makeTempDir("bs"); }
    void TearDown() override {
        // Without this reset an override would leak into later tests in the same process.
        corvel::resetBuildSettings();
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};

}  // namespace

// Checks lengths and path endings instead of full values, so a failure here means a setting has
// the wrong shape.
TEST_F(BuildSettingsTest, CompiledValuesHaveTheirForms) {
    const corvel::BuildSettings& s = corvel::buildSettings();
    EXPECT_EQ(s.clientLoggerToken.size(), 32u);
    EXPECT_EQ(s.tapjoyAppId.size(), 36u);
    EXPECT_EQ(s.tapjoyAppKey.size(), 20u);
    EXPECT_NE(s.errorSubmitUrl.find("/corvel/lua_error_tracker.php"), std::string::npos);
    EXPECT_NE(s.clientLoggerUrl.find("/cl/index.php"), std::string::npos);
    EXPECT_NE(s.apiUrl.find("/vms/index.php"), std::string::npos);
    EXPECT_NE(s.devApiUrl.find("/sabel/vms/index.php"), std::string::npos);
    EXPECT_EQ(s.resourceUrlRoot.substr(s.resourceUrlRoot.size() - 7), "/sabel/");
}

TEST_F(BuildSettingsTest, RuntimeOverrideReplacesOnlyGivenKeys) {
    // A copy, not a reference: the shared object changes during the load, and the old values are
    // needed for comparison.
    const corvel::BuildSettings before = corvel::buildSettings();
    const std::string file = m_dir + "override.json";
    corvel_test::writeFile(file, R"({"api_url":"http://127.0.0.1:9/vms/index.php",
        "request_key_set":[9,8,7,6,5,4,3,2]})");
    std::string error;
    ASSERT_TRUE(corvel::loadBuildSettingsOverride(file, &error)) << error;
    const corvel::BuildSettings& s = corvel::buildSettings();
    EXPECT_EQ(s.apiUrl, "http://127.0.0.1:9/vms/index.php");
    EXPECT_EQ(s.requestKeySet[0], 9);
    EXPECT_EQ(s.errorSubmitUrl, before.errorSubmitUrl);
    EXPECT_EQ(s.keyWords, before.keyWords);

    engine::FileUtils::getInstance().setWritablePath(m_dir);
    // Built after the load, because the constructor is what copies the settings into the store.
    AppInformation app;
    EXPECT_EQ(app.getValue("api_url"), "http://127.0.0.1:9/vms/index.php");
    EXPECT_EQ(app.m_nRequestParam[7], 2);
}

TEST_F(BuildSettingsTest, BadOverridesChangeNothingAndNameNoValue) {
    const corvel::BuildSettings before = corvel::buildSettings();
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"not json", "{"},
        {"not an object", "[1]"},
        {"wrong type", R"({"api_url":"http://127.0.0.1:1/x","client_logger_token":12})"},
        {"short key set", R"({"asset_key_set_1":[1,2,3]})"},
        {"negative word", R"({"key_words":[-1]})"},
    };
    for (const auto& c : cases) {
        const std::string file = m_dir + "bad.json";
        corvel_test::writeFile(file, c.json);
        std::string error;
        EXPECT_FALSE(corvel::loadBuildSettingsOverride(file, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The message may describe the problem but must not quote a value from the file.
        EXPECT_EQ(error.find("127.0.0.1"), std::string::npos) << c.name;
        EXPECT_EQ(corvel::buildSettings().apiUrl, before.apiUrl) << c.name;
    }
    std::string error;
    EXPECT_FALSE(corvel::loadBuildSettingsOverride(m_dir + "absent.json", &error));
}
