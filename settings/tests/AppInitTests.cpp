// init(mode) against real SQLite files: first launch, same bundle version,
// a later bundle version, and the failure paths.
#include "settings/AppInformation.h"
#include "ReslibFixture.h"

#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

#include <filesystem>

using corvel_test::readFile;

namespace {

// Keeps a read-only package tree and a writable tree side by side under one root. Files in the
// writable tree survive from one store to the next within a test, which is how a second launch is
// imitated.
class AppInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = corvel_test::makeTempDir("init");
        m_package = m_root + "package/";
        m_writable = m_root + "writable/";
        std::filesystem::create_directories(m_writable);
        engine::FileUtils::getInstance().setWritablePath(m_writable);
        // The packaged reslib is a real SQLite file at the same relative path that its writable
        // copy will have.
        corvel_test::buildSqliteFile(m_package + AppInformation::kReslibRelativePath,
                                     corvel_test::reslibFixtureSql());
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // A store as the launch sequence leaves it just before init.
    std::unique_ptr<AppInformation> launch(const std::string& bundle) {
        // Every call makes a new store with default members, so a later launch learns about an
        // earlier one only from the files on disk. The caller still has to run init.
        auto app = std::make_unique<AppInformation>();
        app->readonlyPath = m_package;
        app->os_platform = "android";
        app->setValue("packaged_bundle_version", bundle);
        app->setValue("packaged_app_version", bundle);
        return app;
    }
    std::string packagedReslib() const { return m_package + AppInformation::kReslibRelativePath; }

    corvel_test::LogCapture m_log;
    corvel_test::MessageBoxCapture m_boxes;
    std::string m_root, m_package, m_writable;
};

}  // namespace

// No settings file exists yet, so both first-run flags are set, the reslib is copied byte for byte
// and the bundle version is stored.
TEST_F(AppInitTest, FirstLaunchCopiesReslibAndEntersRelease) {
    auto app = launch("4602");
    EXPECT_EQ(app->getAppSetting("x"), "_not_exists_");  // not open yet
    ASSERT_EQ(app->init(3), 0);
    EXPECT_TRUE(app->is_first_run_after_install);
    EXPECT_TRUE(app->is_first_run_after_upgrade);
    EXPECT_EQ(readFile(app->reslibFilename), readFile(packagedReslib()));
    EXPECT_TRUE(std::filesystem::exists(m_writable + "setting"));

    const std::pair<const char*, const char*> stored[] = {
        {"BundleVersion", "4602"}, {"version", "4602"}, {"apk_extracted", "0"}, {"x", "_not_exists_"}};
    for (const auto& s : stored) EXPECT_EQ(app->getAppSetting(s.first), s.second) << s.first;
    EXPECT_EQ(app->mode, 3);
    EXPECT_EQ(app->currentVersion, "4602");
    EXPECT_TRUE(app->search_file_from_reslib);
    EXPECT_FALSE(app->enable_lua_error_alert);
    // For scripts, the dots of the module name become slashes and ".lua" is added. The result lies
    // in the package tree, not in the writable one.
    EXPECT_EQ(app->getRealFileName("bootstrap.GameLauncher", "script"),
              m_package + "release/script/bootstrap/GameLauncher.lua");

    // Fast flush brings the lines buffered during init into the file before it is read.
    app->setEnableLogFastFlush(true);
    const std::string debugLog = readFile(m_writable + "corvel.debug.log");
    for (const char* line : {"first run after install 1", "setting database: ", "BUNDLE_VERSION in setting db: _not_exists_",
                             "copy reslib\nsrc: ", "APP_VERSION in setting db: 4602", "mode[3] version[4602]"}) {
        EXPECT_NE(debugLog.find(line), std::string::npos) << line;
    }
    app->setAppSetting("pid", "42");
    EXPECT_EQ(app->getAppSetting("pid"), "42");
}

TEST_F(AppInitTest, SameBundleVersionKeepsTheWritableReslib) {
    // The temporary store is destroyed at the end of this statement, so the first run is over
    // before its files are touched.
    launch("4602")->init(3);
    // Mark the writable copy: a second start must not replace it.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((m_writable + AppInformation::kReslibRelativePath).c_str(), &db), SQLITE_OK);
        // Location 2 resolves to the writable tree. If the second start copied the packaged file
        // again, this row would be lost and the lookup below would fail.
        sqlite3_exec(db, "INSERT INTO version_4602 VALUES ('asset','asset/new.png','asset/new.png',2,0)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    auto app = launch("4602");
    ASSERT_EQ(app->init(3), 0);
    EXPECT_FALSE(app->is_first_run_after_install);
    EXPECT_FALSE(app->is_first_run_after_upgrade);
    EXPECT_EQ(app->getRealFileName("asset/new.png"), m_writable + "release/asset/new.png");
    EXPECT_EQ(app->currentVersion, "4602");
}

TEST_F(AppInitTest, LaterBundleVersionReplacesReslibAndVersion) {
    launch("4602")->init(3);
    // The table name carries the bundle version, and currentVersion must move to 4700 with it.
    // Location 1 resolves to the package tree, so "main" is found under m_package.
    corvel_test::buildSqliteFile(packagedReslib(),
                                 "CREATE TABLE version_4700 (type, filename, url, location, isload);"
                                 "INSERT INTO version_4700 VALUES ('script','main','script/main.lua',1,0);");
    auto app = launch("4700");
    ASSERT_EQ(app->init(3), 0);
    EXPECT_FALSE(app->is_first_run_after_install);
    EXPECT_TRUE(app->is_first_run_after_upgrade);
    EXPECT_EQ(app->getAppSetting("BundleVersion"), "4700");
    EXPECT_EQ(app->currentVersion, "4700");
    EXPECT_EQ(readFile(app->reslibFilename), readFile(packagedReslib()));
    EXPECT_EQ(app->getRealFileName("main", "script"), m_package + "release/script/main.lua");
}

TEST_F(AppInitTest, StoredDevVersionForcesDevelopmentMode) {
    launch("4602")->init(3);
    {
        // This store starts with the bundle version already on record, so init leaves the version
        // alone and the write below is the last word. The scope ends the store before the next
        // launch.
        AppInformation writer;
        writer.readonlyPath = m_package;
        writer.setValue("packaged_bundle_version", "4602");
        writer.init(3);
        writer.setAppSetting("version", "dev");
    }
    auto app = launch("4602");
    ASSERT_EQ(app->init(3), 0);
    // init was asked for mode 3, but the stored "dev" overrides the argument.
    EXPECT_EQ(app->mode, 1);
    EXPECT_EQ(app->currentVersion, "dev");
    EXPECT_FALSE(app->search_file_from_reslib);
    EXPECT_TRUE(app->enable_custom_lua_loader);  // os_platform "android"
}

TEST_F(AppInitTest, UnopenableSettingDatabase) {
    auto app = launch("4602");
    // SQLite can create a missing file but not its missing parent directories, so the open fails.
    app->settingFilename = m_root + "no/such/dir/setting";
    EXPECT_EQ(app->init(3), -1);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].title, "ERROR");
    EXPECT_EQ(m_boxes.shown[0].text, "Can't open setting database!");
    EXPECT_EQ(app->getAppSetting("BundleVersion"), "_not_exists_");
}

TEST_F(AppInitTest, MissingPackagedReslibFailsWithoutCreatingOne) {
    std::filesystem::remove(packagedReslib());
    auto app = launch("4602");
    EXPECT_EQ(app->init(3), -1);
    // An ordinary SQLite open creates an empty database when the file is absent, so a failed copy
    // must not be followed by one.
    EXPECT_FALSE(std::filesystem::exists(app->reslibFilename));
    // The mapping then finds nothing.
    app->setValue("disable_asset_alert", "true");
    EXPECT_EQ(app->getRealFileName("ui.main.Dialog", "script"), "");
    // The next start still sees a first run.
    auto again = launch("4602");
    again->init(3);
    EXPECT_TRUE(again->is_first_run_after_install);
}

// Each line of the file is one statement. The result is 1 when all of them ran, and 0 for a
// failing line or an empty file.
TEST_F(AppInitTest, UpdateInsertRunsEachLineOnTheReslib) {
    auto app = launch("4602");
    ASSERT_EQ(app->init(3), 0);
    struct Case {
        const char* name;
        std::string content;
        int result;
    };
    const Case cases[] = {
        {"two statements",
         "INSERT INTO version_4602 VALUES ('asset','asset/u1.png','asset/u1.png',2,0);\n"
         "UPDATE version_4602 SET location = 3 WHERE filename = 'asset/u1.png';\n",
         1},
        {"bad line stops the run",
         "INSERT INTO version_4602 VALUES ('asset','asset/u2.png','asset/u2.png',2,0);\nNOT SQL;\n"
         "INSERT INTO version_4602 VALUES ('asset','asset/u3.png','asset/u3.png',2,0);\n",
         0},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) {
        const std::string file = m_writable + "patch.sql";
        corvel_test::writeFile(file, c.content);
        EXPECT_EQ(app->execute_sqlite3_UpdatInsert("patch", file), c.result) << c.name;
    }
    app->setValue("external_asset_path", "/ext/");
    app->setValue("disable_asset_alert", "true");
    // The row went in with location 2 and the second line changed it to 3, which resolves under
    // external_asset_path.
    EXPECT_EQ(app->getRealFileName("asset/u1.png"), "/ext/release/asset/u1.png");
    // The row inserted before the bad line stays, so the run is not rolled back. The line after it
    // was never reached, hence the empty result for u3.
    EXPECT_EQ(app->getRealFileName("asset/u2.png"), m_writable + "release/asset/u2.png");
    EXPECT_EQ(app->getRealFileName("asset/u3.png"), "");
    EXPECT_TRUE(m_log.contains("info  rc = 0 ...........fileName = "));
    // The settings database was re-opened and still works.
    EXPECT_EQ(app->getAppSetting("version"), "4602");
}
