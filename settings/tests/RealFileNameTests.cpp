/*
 * Checks how AppInformation::getRealFileName turns a resource name and type into a path. Without a
 * resource library the path comes from the name alone. The fixture's tests build a temporary
 * package with a SQLite library, where a row in the current version's table decides between the
 * package, the writable and the external folder, and a miss gives an empty string. Log lines and
 * message boxes are captured, so the tests can also check what a miss reports.
 */
#include "settings/AppInformation.h"
#include "ReslibFixture.h"

#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

#include <filesystem>


namespace {

class RealFileNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = corvel_test::makeTempDir("reslib");
        std::filesystem::create_directories(m_root + "w");
        // FileUtils is one shared instance, so this path outlives the test; each SetUp points it
        // at its own folder.
        engine::FileUtils::getInstance().setWritablePath(m_root + "w");
        m_package = m_root + "package/";
        corvel_test::buildSqliteFile(m_package + AppInformation::kReslibRelativePath,
                                     corvel_test::reslibFixtureSql());
        m_app = std::make_unique<AppInformation>();
        m_app->readonlyPath = m_package;
        m_app->setValue("packaged_bundle_version", "4602");
        m_app->setValue("packaged_app_version", "4602");
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_EQ(m_app->init(3), 0);
        m_app->setValue("external_asset_path", "/sdcard/.com.tavrin.sabel/");
    }
    void TearDown() override {
        // The app goes before the folder it works in is removed.
        m_app.reset();
        std::filesystem::remove_all(m_root);
    }
    // Built before SetUp runs, so they also collect what init reports.
    corvel_test::LogCapture m_log;
    corvel_test::MessageBoxCapture m_boxes;
    std::string m_root, m_package;
    std::unique_ptr<AppInformation> m_app;
};

}  // namespace

// Of these types only script rewrites the name: dots become slashes and .lua is added, so
// ui.main.Dialog ends as script/ui/main/Dialog.lua, while a.b of type json keeps its dot.
TEST(DevModeFileName, ScriptsBecomeFoldersOthersKeepTheirName) {
    AppInformation app;
    const struct {
        const char* name;
        const char* type;
        const char* expected;
    } cases[] = {
        {"ui.main.Dialog", "script", "/sdcard/data/com.tavrin.sabel/Resources/script/ui/main/Dialog.lua"},
        {"bootstrap", "script", "/sdcard/data/com.tavrin.sabel/Resources/script/bootstrap.lua"},
        {"asset/ui/a.png", "asset", "/sdcard/data/com.tavrin.sabel/Resources/asset/ui/a.png"},
        {"a.b", "json", "/sdcard/data/com.tavrin.sabel/Resources/a.b"},
    };
    for (const auto& c : cases) EXPECT_EQ(app.getRealFileNameInDevMode(c.name, c.type), c.expected) << c.name;
    // Without the resource library, getRealFileName is the development form.
    app.android_dev_res_path_prefix = "/dev/tree/";
    EXPECT_EQ(app.getRealFileName("ui.main.Dialog", "script"), "/dev/tree/script/ui/main/Dialog.lua");
    EXPECT_EQ(app.getRealFileName("asset/x.png"), "/dev/tree/asset/x.png");
}

TEST_F(RealFileNameTest, LocationAndIsloadTranslation) {
    const std::string w = m_app->writeablePath;
    // The root of an expected path shows which folder was chosen. An absolute name comes back as
    // it went in, listed or not, and raises no alert.
    const struct {
        const char* name;
        const char* type;
        std::string expected;
    } cases[] = {
        {"bootstrap.GameLauncher", "script", m_package + "release/script/bootstrap/GameLauncher.lua"},
        {"ui.main.Dialog", "script", w + "release/script/ui/main/Dialog.lua"},
        {"asset/fnt/VuzeVid64.fnt", "asset", "/sdcard/.com.tavrin.sabel/release/asset/fnt/VuzeVid64.fnt"},
        {"asset/a.png", "asset", w + "release/asset/a.png"},          // location 0, isload 1 -> writable
        {"asset/b.png", "asset", m_package + "release/asset/b.png"},  // location 0, isload 2 -> read-only
        {"asset/e.png", "asset", w + "release/asset/e.png"},          // other location codes: writable
        {"/abs/listed.png", "asset", "/abs/listed.png"},              // "/" names are never looked up
        {"/abs/unlisted.png", "asset", "/abs/unlisted.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(m_app->getRealFileName(c.name, c.type), c.expected) << c.name;
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_TRUE(m_log.contains("updater check path::readonlypath = " + m_package + ",writeablePath = " + w));
}

TEST_F(RealFileNameTest, MissingResourceAlertsUnlessDisabled) {
    EXPECT_EQ(m_app->getRealFileName("asset/c.png"), "");  // location 0, isload 0
    EXPECT_EQ(m_app->getRealFileName("asset/d.png"), "");  // empty url, in both queries
    EXPECT_EQ(m_app->getRealFileName("ui.main.Dialog", "asset"), "");  // wrong type
    // One box for each of the three misses above; asserted because the next lines index into the
    // list.
    ASSERT_EQ(m_boxes.shown.size(), 3u);
    EXPECT_EQ(m_boxes.shown[0].title, "错误");
    EXPECT_EQ(m_boxes.shown[0].text, "资源丢失，请尝试清除游戏缓存或者重装游戏。[asset/c.png]");
    // This silences the box alone: the result stays empty and the miss is still written to the
    // debug log, as the checks below show.
    m_app->setValue("disable_asset_alert", "true");
    EXPECT_EQ(m_app->getRealFileName("asset/none.png"), "");
    EXPECT_EQ(m_boxes.shown.size(), 3u);
    m_app->setEnableLogFastFlush(true);
    const std::string debugLog = corvel_test::readFile(m_app->writeablePath + "corvel.debug.log");
    EXPECT_NE(debugLog.find("[ERROR]failed to get real filename [asset/none.png]"), std::string::npos);
    EXPECT_NE(debugLog.find("[DEBUG]ERROR in getRealFileName: "), std::string::npos);
}

TEST_F(RealFileNameTest, VersionTextCannotChangeTheStatement) {
    m_app->setValue("disable_asset_alert", "true");
    sqlite3* db = m_app->reslibDatabase();
    ASSERT_NE(db, nullptr);
    // A version text with a quote names its own table...
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE \"version_4\"\"7\" (type, filename, url, location, isload);"
                           "INSERT INTO \"version_4\"\"7\" VALUES ('asset','q.png','asset/q.png',1,0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The table looked up is version_ plus this text. Inside a quoted SQL identifier a quote is
    // written twice, so the statement above creates the table this text names.
    m_app->currentVersion = "4\"7";
    // The row's location 1 selects the package, and the path is built from its url asset/q.png,
    // not from its filename q.png.
    EXPECT_EQ(m_app->getRealFileName("q.png"), m_package + "release/asset/q.png");

    // ...and hostile texts find nothing and leave the database alone.
    const char* hostile[] = {
        "4602 UNION SELECT 'evil', 1 --",
        "4602\" UNION SELECT 'evil', 1 --",
        "4602; DROP TABLE version_4602; --",
        "4602\"; DROP TABLE version_4602; --",
    };
    for (const char* v : hostile) {
        m_app->currentVersion = v;
        EXPECT_EQ(m_app->getRealFileName("asset/a.png"), "") << v;
    }
    // Six bytes: 4602, a NUL and x. Cut at the NUL, the text would be the existing version 4602
    // and find the row, so the empty result shows that the whole length counts.
    m_app->currentVersion = std::string("4602\0x", 6);
    EXPECT_EQ(m_app->getRealFileName("asset/a.png"), "");
    // Finding the row again proves that version_4602 outlived the DROP TABLE texts.
    m_app->currentVersion = "4602";
    EXPECT_EQ(m_app->getRealFileName("asset/a.png"), m_app->writeablePath + "release/asset/a.png");
}
