// The boot report against the loopback test server: the first-run flag
// kept in the settings database, the endpoint switch of the development
// platform, and an entry that stays JSON whatever the shell's texts hold.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "engine/files/FileUtils.h"
#include "app/launch/AppDelegate.h"
#include "net/http/CommunicationManager.h"
#include "net/http/TaskSecurity.h"
#include "net/logger/ClientLogger.h"
#include "net/testing/TestServers.h"
#include "settings/AppInformation.h"
#include "settings/BuildSettings.h"
#include "testsupport/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// One server and one settings store for the program: the build settings
// point every endpoint at the server before the store is made.
class BootReport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps runs that happen at the same time in separate directories.
        // Leftovers are removed first, so the settings database starts out empty.
        work = fs::path(CORVEL_BINARY_DIR) / "host-launch-boot" / std::to_string(getpid());
        fs::remove_all(work);
        fs::create_directories(work / "data");
        // Before the settings store exists (the request key comes from it).
        engine::FileUtils::getInstance().setWritablePath((work / "data").string());
        // The server is started with the same request key as the client, in hex, so that it can
        // record the readable text of each request. The raw bytes are wiped as soon as the hex
        // copy exists.
        unsigned char key[TaskSecurity::kKeyLength];
        TaskSecurity::requestKey(key);
        std::string keyHex = testservers::hexBytes(key, TaskSecurity::kKeyLength);
        TaskSecurity::wipeKey(key);
        server = new testservers::PythonTestServer();
        std::string error;
        ASSERT_TRUE(server->start({"--request-key", keyHex}, &error)) << error;

        std::string settings = (work / "settings.json").string();
        ASSERT_TRUE(corvel_test::writeFile(
            settings, "{\"api_url\":\"" + server->url("/vms/index.php") + "\",\"dev_api_url\":\"" +
                          server->url("/sabel/vms/index.php?mod=api&ver=dev&platform=dev&config=master") +
                          "\",\"client_logger_url\":\"" + server->url("/cl/index.php") + "\"}"));
        // The addresses contain the server's own URL, so the server must be running before the
        // file is written, and the file must be loaded before applyBuildSettings.
        ASSERT_TRUE(corvel::loadBuildSettingsOverride(settings, &error)) << error;
        AppInformation* info = AppInformation::getInstance();
        info->applyBuildSettings();
        // Both versions are stored before init, in the same order as in the real launch.
        info->setValue("packaged_app_version", "4602");
        info->setValue("packaged_bundle_version", "4602");
        // Shows that the store took the directory set above, with a slash added, and not some
        // default path.
        ASSERT_EQ(info->writeablePath, (work / "data").string() + "/");
        info->init(3);
        ASSERT_NE(info->settingDatabase(), nullptr);
        info->app_platform = "norwin";
        info->app_channel_id = "10102";
        info->app_channel_name = "Norwintw";
        info->setValue("device_id", "device-1");
    }
    static void TearDownTestSuite() {
        // The logger sends to the same server, so its pending entries are given up to five seconds
        // to go out before the server is deleted.
        ClientLogger::getInstance()->flush(5000);
        delete server;
        server = nullptr;
    }

    struct Sent {
        std::string path;
        std::string ver, platform;  // query values ("" when absent)
        rapidjson::Document entry;
    };

    // Sends the report and reads back the one request it made.
    static bool report(Sent& sent) {
        // Clears earlier requests, so that the one found below belongs to this call.
        server->clearRecord();
        // The temporary delegate never runs the launch; the report depends only on the shared
        // settings store.
        AppDelegate().logDeviceBootToServer();
        // The report is only queued by the call above, so the record is read after the queue has
        // emptied, or the helper fails after ten seconds.
        if (!CommunicationManager::instance()->waitUntilIdle(10000)) return false;
        rapidjson::Document record;
        record.Parse(server->record().c_str());
        if (!record.IsArray()) return false;
        for (const auto& r : record.GetArray()) {
            std::string path = r["path"].GetString();
            if (path.rfind("/cl/", 0) == 0) continue;  // the logger's own traffic
            if (!r.HasMember("plain") || !r["plain"].IsString()) return false;
            std::string plain = r["plain"].GetString();
            const std::string head = R"({"m":"System.bootPointLog","p":{"logs":[)", tail = "]}}";
            // The length test matters as well as the two comparisons. Without it a text whose
            // start and end overlap could pass, and the unsigned length used to cut out the entry
            // would wrap around.
            if (plain.compare(0, head.size(), head) != 0 || plain.size() < head.size() + tail.size() ||
                plain.compare(plain.size() - tail.size(), tail.size(), tail) != 0)
                return false;
            sent.path = path;
            const auto& query = r["query"];
            sent.ver = query.HasMember("ver") ? query["ver"].GetString() : "";
            sent.platform = query.HasMember("platform") ? query["platform"].GetString() : "";
            // Cuts away the wrapping, leaving the single object between the square brackets. Two
            // entries in the list would not parse as one object, and the helper would return
            // false.
            std::string entry = plain.substr(head.size(), plain.size() - head.size() - tail.size());
            sent.entry.Parse(entry.c_str());
            return sent.entry.IsObject();
        }
        // Reached when the record holds nothing but the logger's traffic.
        return false;
    }

    static testservers::PythonTestServer* server;
    static fs::path work;
};

testservers::PythonTestServer* BootReport::server = nullptr;
fs::path BootReport::work;

TEST_F(BootReport, FirstRunFlagFollowsTheFirstLaunchDay) {
    AppInformation* info = AppInformation::getInstance();
    const long long now = static_cast<long long>(std::time(nullptr));
    // Rounds down to the first second of the day: 1000000 / 86400 is 11, and 11 * 86400 is 950400.
    const long long today = now / 86400 * 86400;
    struct Case {
        const char* name;
        std::string stored;  // "" : no setting yet
        const char* expected;
    };
    // The second and third rows sit on either side of a day boundary. With today at 950400 the
    // stored time has day number 11, while 950399 has day number 10 and gives "0" although it is
    // one second earlier. The time 1000 belongs to day 0.
    const Case cases[] = {
        {"first launch", "", "1"},
        {"later the same day", std::to_string(today), "1"},
        {"a later day", std::to_string(today - 1), "0"},
        {"long ago", "1000", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row left behind, so that the row with an empty text really
        // runs without a stored setting.
        AppInformation::execute_sqlite3(info->settingDatabase(), "DELETE FROM app_setting WHERE name = 'newDevice'");
        if (!c.stored.empty()) info->setAppSetting("newDevice", c.stored);
        // The report takes its own time somewhere between this reading and the one after it, so
        // the stored value is checked against a range and not one exact second.
        long long before = static_cast<long long>(std::time(nullptr));
        Sent sent;
        ASSERT_TRUE(report(sent)) << server->record();
        long long after = static_cast<long long>(std::time(nullptr));

        EXPECT_STREQ(sent.entry["isDeviceFirstRun"].GetString(), c.expected);
        std::string kept = info->getAppSetting("newDevice");
        if (c.stored.empty()) {
            long long written = std::stoll(kept);
            EXPECT_GE(written, before);
            EXPECT_LE(written, after);
        } else {
            EXPECT_EQ(kept, c.stored) << "an existing first launch is never rewritten";
        }
    }
}

TEST_F(BootReport, EndpointAndEntry) {
    AppInformation* info = AppInformation::getInstance();
    // With the setting in place, both reports only read it and write nothing to the database.
    info->setAppSetting("newDevice", std::to_string(std::time(nullptr)));
    struct Case {
        const char* platform;
        const char* path;
        std::string ver, queryPlatform;
    };
    // currentVersion is the same in both rows. The second expects "dev" because that text is part
    // of the development address itself, which also supplies the platform value; the normal
    // address has no platform in its query.
    const Case cases[] = {
        {"norwin", "/vms/index.php", info->currentVersion, ""},
        {"dev", "/sabel/vms/index.php", "dev", "dev"},  // api_url is not asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        info->app_platform = c.platform;
        Sent sent;
        ASSERT_TRUE(report(sent)) << server->record();
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.ver, c.ver);
        EXPECT_EQ(sent.platform, c.queryPlatform);
        EXPECT_STREQ(sent.entry["stepID"].GetString(), "kAppLaunch");
        EXPECT_STREQ(sent.entry["logType"].GetString(), "kLogTypePrepare");
        EXPECT_STREQ(sent.entry["deviceID"].GetString(), "device-1");
        EXPECT_STREQ(sent.entry["platform"].GetString(), c.platform);
        EXPECT_STREQ(sent.entry["channel_name"].GetString(), "Norwintw");
        EXPECT_STREQ(sent.entry["channel_id"].GetString(), "10102");
    }
    // The store is shared by all tests of the suite, so the platform is put back for the next one.
    info->app_platform = "norwin";
}

TEST_F(BootReport, ShellTextsWithQuotesStayInsideTheirStrings) {
    AppInformation* info = AppInformation::getInstance();
    // Left as it is, this text would close the string and the entry and open a second object. The
    // final backslash would also swallow the quote that ends the value.
    info->setValue("device_id", "id\"},{\"x\":\"\\");
    info->app_channel_name = "Nor \"TW\"\n";
    Sent sent;
    ASSERT_TRUE(report(sent)) << server->record();
    EXPECT_STREQ(sent.entry["deviceID"].GetString(), "id\"},{\"x\":\"\\");
    EXPECT_STREQ(sent.entry["channel_name"].GetString(), "Nor \"TW\"\n");
    // The seven members are the ones the report writes itself; an eighth would mean that part of a
    // text had been read as structure.
    EXPECT_EQ(sent.entry.MemberCount(), 7u);
    info->setValue("device_id", "device-1");
    info->app_channel_name = "Norwintw";
}

}  // namespace
