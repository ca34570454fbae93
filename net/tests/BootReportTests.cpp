// A run of the `corvel` command whose build settings point at the loopback
// test server: the launch sequence's boot report must reach the API
// endpoint and its kAppLaunch record the logging server.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "net/http/TaskSecurity.h"
#include "net/testing/TestServers.h"
#include "testsupport/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// Wraps the text in single quotes, where the shell expands nothing. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the command; returns its exit code and leaves what it printed in *output.
int run(const std::vector<std::string>& args, std::string* output) {
    std::string command = quote(CORVEL_BINARY);
    for (const std::string& a : args) command += " " + quote(a);
    // Error output joins the same pipe, so a failed assertion can print both streams.
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    // Reads to the end even when *output is full: past about 1 MiB the data is dropped but still
    // drained, since a child facing a full pipe would block and pclose() would wait for it.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (output->size() < (1u << 20)) output->append(buffer, n);
    }
    int status = pclose(pipe);
    // Any end other than a normal exit gives -1, which the caller's check for 0 also catches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The record holds headers as [name, value] pairs. Names are compared without case, as HTTP
// defines them, and the first match wins; the placeholder makes a missing header show up in the
// failed comparison.
std::string header(const rapidjson::Value& request, const char* name) {
    for (const auto& pair : request["headers"].GetArray()) {
        if (strcasecmp(pair[0].GetString(), name) == 0) return pair[1].GetString();
    }
    return "<absent>";
}

// Empty parts between separators are kept, but a separator at the very end adds none: "a\n" gives
// one part, so a file of one finished line counts as one line.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

}  // namespace

TEST(BootReport, ReachesTheApiAndLoggingServers) {
    unsigned char requestKey[TaskSecurity::kKeyLength];
    TaskSecurity::requestKey(requestKey);  // the compiled key set, as the command has it
    testservers::PythonTestServer server;
    std::string error;
    std::string keyHex = testservers::hexBytes(requestKey, TaskSecurity::kKeyLength);
    // The hex copy is made first, because the raw key is gone after this call.
    TaskSecurity::wipeKey(requestKey);
    ASSERT_TRUE(server.start({"--request-key", keyHex}, &error)) << error;

    fs::path work = fs::path(CORVEL_BINARY_DIR) / "net-boot-report" / std::to_string(getpid());
    // The folder is named after the process id, which can recur, so leftovers are removed first.
    // The first-run check below depends on the data folder being new.
    fs::remove_all(work);
    fs::create_directories(work / "data");
    std::string settings = (work / "settings.json").string();
    // The settings can only be written after start(), when the server's port is known.
    ASSERT_TRUE(corvel_test::writeFile(settings, "{\"api_url\":\"" + server.url("/vms/index.php") +
                                                     "\",\"client_logger_url\":\"" + server.url("/cl/index.php") +
                                                     "\"}"));

    std::string output;
    std::string game = std::string(CORVEL_TEST_DIR) + "/games/boot";
    // Returns once the command has closed its output and exited, so the record read below covers
    // the whole run.
    int code = run({"run", game, "--headless", "--frames", "3", "--settings", settings, "--data",
                    (work / "data").string()},
                   &output);
    ASSERT_EQ(code, 0) << output;

    rapidjson::Document record;
    record.Parse(server.record().c_str());
    ASSERT_TRUE(record.IsArray());
    // These point into the record document, which therefore has to outlive them. If a path was
    // requested more than once, the last request is the one examined.
    const rapidjson::Value* boot = nullptr;
    const rapidjson::Value* upload = nullptr;
    bool configAsked = false;
    for (const auto& r : record.GetArray()) {
        std::string path = r["path"].GetString();
        if (path == "/vms/index.php") boot = &r;
        if (path == "/cl/index.php/config/get/1") configAsked = true;
        if (path == "/cl/index.php/upload/index/1") upload = &r;
    }
    ASSERT_NE(boot, nullptr) << server.record() << "\n" << output;

    // The API request: the envelope, encrypted under the request key.
    EXPECT_STREQ((*boot)["method"].GetString(), "POST");
    EXPECT_STREQ((*boot)["query"]["mod"].GetString(), "api");
    EXPECT_TRUE((*boot)["query"].HasMember("ver"));
    EXPECT_EQ(header(*boot, "tv-enc-support"), "2");
    EXPECT_EQ(header(*boot, "tv-zip-support"), "1");
    EXPECT_EQ(header(*boot, "User-Agent"), "wend-client4602");
    ASSERT_TRUE((*boot).HasMember("plain") && (*boot)["plain"].IsString()) << "body did not decrypt";
    std::string plain = (*boot)["plain"].GetString();
    const std::string head = R"({"m":"System.bootPointLog","p":{"logs":[)", tail = "]}}";
    // The fixed head and tail are compared as text, so member order counts too. The head ends in
    // "[" and the tail starts with "]", so they cannot overlap and the middle part has a valid
    // length.
    ASSERT_EQ(plain.compare(0, head.size(), head), 0) << plain;
    ASSERT_EQ(plain.compare(plain.size() - tail.size(), tail.size(), tail), 0) << plain;
    std::string entry = plain.substr(head.size(), plain.size() - head.size() - tail.size());
    rapidjson::Document log;
    // Parsing the middle part as one object also proves there is a single log entry: two objects
    // with a comma between them would not parse.
    log.Parse(entry.c_str());
    ASSERT_TRUE(log.IsObject()) << entry;
    EXPECT_STREQ(log["stepID"].GetString(), "kAppLaunch");
    EXPECT_STREQ(log["logType"].GetString(), "kLogTypePrepare");
    EXPECT_STREQ(log["isDeviceFirstRun"].GetString(), "1") << "a new data directory is a first run";
    EXPECT_STREQ(log["platform"].GetString(), "norwin");

    // The logging server: configuration asked, then the record uploaded in
    // a closed logic file, which is deleted once the server took it.
    EXPECT_TRUE(configAsked);
    ASSERT_NE(upload, nullptr) << server.record() << "\n" << output;
    const auto& form = (*upload)["form"];
    ASSERT_EQ(form.Size(), 1u);
    EXPECT_STREQ(form[0]["name"].GetString(), "filename");
    std::string file = form[0]["filename"].GetString();
    // An ends-with check: the suffix is 10 characters long, so in "x.logic.log" (11 characters) it
    // has to be found at 1.
    EXPECT_EQ(file.rfind(".logic.log"), file.size() - 10) << file;
    std::vector<std::string> lines = split(form[0]["data"].GetString(), '\n');
    ASSERT_EQ(lines.size(), 1u) << form[0]["data"].GetString();
    std::vector<std::string> fields = split(lines[0], '\t');
    // One record is eight fields separated by tabs, the last being the JSON entry. Fields 0 and 4
    // are not compared here.
    ASSERT_EQ(fields.size(), 8u) << lines[0];
    EXPECT_EQ(fields[1], "0.0.0.0");
    EXPECT_EQ(fields[2], log["deviceID"].GetString());
    EXPECT_EQ(fields[3], "4602");
    EXPECT_EQ(fields[5], "kAppLaunch");
    EXPECT_EQ(fields[6], "0");
    EXPECT_EQ(fields[7], entry) << "the same entry as the API request";
    EXPECT_FALSE(fs::exists(work / "data" / file));

    // A failed expectation leaves the folder in place with its settings and data. A failed ASSERT
    // returns before this line, with the same result.
    if (!HasFailure()) fs::remove_all(work);
}
