/*
 * Exercises JSON tasks from request headers to decoded answer, mostly against the Python server,
 * whose query parameters choose how it compresses, encrypts, delays or cuts its reply. The echo it
 * returns proves that a body survived the round trip. The last two tests call the receive
 * callbacks directly on a task that is not queued, which needs no server and allows exact limits
 * to be checked.
 */
#include <rapidjson/document.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "net/http/CommunicationTask.h"
#include "net/http/JsonCommunicationTask.h"
#include "net/http/tests/HttpQueueFixture.h"

namespace {

// The é takes more than one byte in UTF-8, so a comparison with the echo also covers non-ASCII
// text.
const char* kEnvelope = R"({"m":"System.bootPointLog","p":{"step":13,"text":"héllo"}})";

// A null, unparsable or unexpected answer gives a marker text, so the comparison fails without
// stopping the program.
std::string echoOf(const char* response) {
    rapidjson::Document doc;
    doc.Parse(response ? response : "");
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("echo")) return "<not an echo>";
    return doc["echo"].GetString();
}

}  // namespace

using JsonTask = HttpQueueTest;

// The table shows how the switches combine. enc with epush announces "2" and encrypts the body;
// enc without epush announces "1" and sends the body in plain form; without enc there is no such
// header, whatever epush says. zip affects only its own header.
TEST_F(JsonTask, HeadersAndBodyFollowTheSwitches) {
    struct Case {
        bool zip, enc, epush;
        const char* agent;
        const char* zipHeader;
        const char* encHeader;
        const char* userAgent;  // "<absent>" leaves libcurl's (none)
        bool bodyEncrypted;
    } cases[] = {
        {true, true, true, "sabel/7 (Android 13; Pixel 7)", "1", "2", "sabel/7 (Android 13; Pixel 7)", true},
        {true, true, false, "", "1", "1", "<absent>", false},
        {false, true, true, "x", "<absent>", "2", "x", true},
        {true, false, true, "", "1", "<absent>", "<absent>", false},
        {false, false, false, "", "<absent>", "<absent>", "<absent>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("zip ") + (c.zip ? "1" : "0") + " enc " + (c.enc ? "1" : "0") + " epush " +
                     (c.epush ? "1" : "0"));
        TaskSecurity::setSwitches({c.zip, c.enc, c.epush});
        TaskSecurity::setUserAgent(c.agent);
        // Clearing the record makes rec[0] the request of this case and lets the size check catch
        // an extra one.
        api().clearRecord();
        int id = queue()->addJsonTask(kEnvelope, api().url("/json").c_str(), 0);
        ASSERT_TRUE(waitFor(id));
        EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0);
        EXPECT_STREQ(queue()->getTaskCURLErrorMessage(id), "");
        // The server decrypts an encrypted body with the request key.
        EXPECT_EQ(echoOf(queue()->getJsonTaskResponse(id)), kEnvelope);

        auto rec = record();
        ASSERT_EQ(rec.Size(), 1u);
        const auto& req = rec[0];
        EXPECT_STREQ(req["method"].GetString(), "POST");
        EXPECT_EQ(header(req, "tv-zip-support"), c.zipHeader);
        // Compression is announced through tv-zip-support alone; the standard header stays out.
        EXPECT_EQ(header(req, "Accept-Encoding"), "<absent>");
        EXPECT_EQ(header(req, "tv-enc-support"), c.encHeader);
        EXPECT_EQ(header(req, "User-Agent"), c.userAgent);
        if (c.bodyEncrypted) {
            // The envelope has no line feed of its own, so finding one points to the Base64 form,
            // which ends with a line feed.
            EXPECT_NE(std::string(req["body"].GetString()).find('\n'), std::string::npos) << "Base64 lines";
            // The plain envelope contains "System", so its absence shows that the text was not
            // sent readable.
            EXPECT_EQ(std::string(req["body"].GetString()).find("System"), std::string::npos);
        } else {
            EXPECT_STREQ(req["body"].GetString(), kEnvelope);
        }
        queue()->removeFinishedTask(id);
    }
}

TEST_F(JsonTask, EncryptedAndCompressedAnswersAreDecoded) {
    // Large enough for several AES blocks and Base64 lines.
    std::string big = std::string(R"({"m":"Bag.list","p":{"items":")") + std::string(5000, 'q') + "\"}}";
    // The four queries cover plain, compressed, encrypted, and both at once. The echo must equal
    // the request in each, so the receiving side has to undo the steps in the right order.
    for (const char* query : {"", "?zip=1", "?enc=1", "?zip=1&enc=1"}) {
        SCOPED_TRACE(query);
        int id = queue()->addJsonTask(big.c_str(), api().url(std::string("/json") + query).c_str(), 0);
        ASSERT_TRUE(waitFor(id));
        ASSERT_EQ(queue()->getFinishedTaskStatus(id), 0) << queue()->getTaskCURLErrorMessage(id);
        EXPECT_EQ(echoOf(queue()->getJsonTaskResponse(id)), big);
        queue()->removeFinishedTask(id);
    }
}

// An announced encryption of 0 and a length of 0 or below mean the same as no announcement: the
// body is handed over unchanged and the task succeeds.
TEST_F(JsonTask, AnnouncementsOfZeroOrNoneLeaveTheAnswerAlone) {
    for (const char* query : {"?raw=plain%20text&announce_enc=0", "?raw=plain%20text&announce_len=0",
                              "?raw=plain%20text&announce_len=-5", "?raw=plain%20text"}) {
        SCOPED_TRACE(query);
        int id = queue()->addJsonTask("{}", api().url(std::string("/json") + query).c_str(), 0);
        ASSERT_TRUE(waitFor(id));
        EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0);
        EXPECT_STREQ(queue()->getJsonTaskResponse(id), "plain text");
        queue()->removeFinishedTask(id);
    }
}

// Decoding problems get a status of their own, apart from the transfer errors. The undecoded bytes
// are not offered as a response, and the error text is filled in although the transfer itself went
// through.
TEST_F(JsonTask, AnswersThatDoNotDecodeFailTheTask) {
    // Transferred fine, but the answer is not what its headers announce.
    const char* queries[] = {
        "?zip=1&announce_len=300000000",      // above the inflate bound
        "?zip=1&announce_len=99999999999999",  // does not even fit an int
        "?zip=1&announce_len=10",             // inflates to more than announced
        "?raw=not%20zlib&announce_len=100",   // not a zlib stream
        "?raw=not%20a%20container&announce_enc=1",
        "?raw=QUJD&announce_enc=1",           // Base64 of 3 bytes: no AES container
        "?raw=&announce_enc=1",               // nothing to decrypt
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        int id = queue()->addJsonTask("{}", api().url(std::string("/json") + query).c_str(), 0);
        ASSERT_TRUE(waitFor(id));
        EXPECT_EQ(queue()->getFinishedTaskStatus(id), CommunicationTask::kStatusDecodeFailed);
        EXPECT_EQ(queue()->getJsonTaskResponse(id), nullptr);
        EXPECT_STRNE(queue()->getTaskCURLErrorMessage(id), "");
        queue()->removeFinishedTask(id);
    }
}

TEST_F(JsonTask, ErrorPagesAndCutAnswersStayReadable) {
    // HTTP error statuses are answers like any other.
    int page = queue()->addJsonTask("{}", api().url("/json?status=500&raw=%7B%22code%22%3A9%7D").c_str(), 0);
    // A connection closed after 10 of 100 announced bytes.
    int cut = queue()->addJsonTask("{}", api().url("/json?size=100&drop=10").c_str(), 0);
    // One worker runs the tasks in the order they were queued, so once the second is reported the
    // first has finished too.
    ASSERT_TRUE(waitFor(cut));
    EXPECT_EQ(queue()->getFinishedTaskStatus(page), 0);
    // An HTTP status of 500 still gives task status 0; here a caller has to judge the answer by
    // its content. File tasks differ, as they fail on a 404.
    EXPECT_STREQ(queue()->getJsonTaskResponse(page), R"({"code":9})");
    EXPECT_EQ(queue()->getFinishedTaskStatus(cut), 3018);
    EXPECT_STRNE(queue()->getTaskCURLErrorMessage(cut), "");
    // Unlike an answer that fails to decode, a cut transfer keeps the bytes that arrived.
    const char* partial = queue()->getJsonTaskResponse(cut);
    ASSERT_NE(partial, nullptr);
    // The data starts with a zero byte, so it is compared by length; as a C string it would look
    // empty.
    EXPECT_EQ(std::memcmp(partial, "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10), 0);
    auto* task = static_cast<JsonCommunicationTask*>(queue()->tasksById[cut]);
    EXPECT_EQ(task->responseSize, 10);
    // The buffer holds one byte more than responseSize, a closing NUL that is not counted.
    EXPECT_EQ(task->response[10], '\0');
}

TEST_F(JsonTask, EmptyAnswerGivesNoResponse) {
    int id = queue()->addJsonTask("{}", api().url("/json?raw=").c_str(), 0);
    ASSERT_TRUE(waitFor(id));
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0);
    // An empty answer is null and not "", so callers have to check the pointer even when the
    // status is 0.
    EXPECT_EQ(queue()->getJsonTaskResponse(id), nullptr);
}

// The four tasks run one after another on the single worker, so waiting for the last covers them
// all. A time-out of -1 keeps the default of 30000 ms, 250 cuts off the answer delayed by 3000 ms,
// and 0 sets no limit.
TEST_F(JsonTask, TimeOutsAndUnreachableHosts) {
    int port = testservers::unusedLoopbackPort();
    std::string closed = "http://127.0.0.1:" + std::to_string(port) + "/json";
    int refused = queue()->addJsonTask("{}", closed.c_str(), 0);
    int keeps = queue()->addJsonTaskWithTimeout("{}", api().url("/json?delay=300").c_str(), -1, 0);
    int limited = queue()->addJsonTaskWithTimeout("{}", api().url("/json?delay=3000").c_str(), 250, 0);
    int unlimited = queue()->addJsonTaskWithTimeout("{}", api().url("/json?delay=1200").c_str(), 0, 0);
    EXPECT_EQ(queue()->tasksById[keeps]->timeoutMs, 30000);
    EXPECT_EQ(queue()->tasksById[unlimited]->timeoutMs, 0);
    ASSERT_TRUE(waitFor(unlimited));

    EXPECT_EQ(queue()->getFinishedTaskStatus(refused), 3007);
    // The error text names the port, which shows that libcurl's detailed message is kept and not
    // just a general one.
    EXPECT_NE(std::string(queue()->getTaskCURLErrorMessage(refused)).find(std::to_string(port)), std::string::npos)
        << queue()->getTaskCURLErrorMessage(refused);
    EXPECT_EQ(queue()->getFinishedTaskStatus(keeps), 0);
    EXPECT_EQ(queue()->getFinishedTaskStatus(limited), 3028);
    EXPECT_STRNE(queue()->getTaskCURLErrorMessage(limited), "");
    EXPECT_EQ(queue()->getFinishedTaskStatus(unlimited), 0);
    EXPECT_EQ(echoOf(queue()->getJsonTaskResponse(unlimited)), "{}");
}

// Feeds 1 MiB chunks until the limit is reached exactly, so the limit has to be a multiple of 1
// MiB for the size check to hold.
TEST(JsonTaskResponse, ReceivedAnswerIsBounded) {
    JsonCommunicationTask task("{}", "http://127.0.0.1:1/");
    std::vector<char> chunk(1 << 20, 'x');
    size_t total = 0;
    while (total < static_cast<size_t>(JsonCommunicationTask::kMaxResponseBytes)) {
        ASSERT_EQ(task.write_data(chunk.data(), chunk.size()), chunk.size());
        total += chunk.size();
    }
    EXPECT_EQ(task.responseSize, JsonCommunicationTask::kMaxResponseBytes);
    EXPECT_EQ(task.response[task.responseSize], '\0');
    // libcurl treats a return value smaller than the size offered as an error, so returning 0 ends
    // the transfer.
    EXPECT_EQ(task.write_data(chunk.data(), 1), 0u) << "one byte more aborts the transfer";
}

// The marker may stand anywhere in the line. After its colon one character is skipped and the rest
// is read as a number, up to the first non-digit: for two spaces and "42abc" the second space is
// ignored and the result is 42. A value too large for int becomes INT_MAX, and for encryption any
// non-zero number counts as yes.
TEST(JsonTaskHeaders, MarkersAreFoundAnywhereAndReadLikeAtoi) {
    struct Case {
        const char* line;
        int length;
        bool encrypted;
    } cases[] = {
        {"tv-response-length: 120\r\n", 120, false},
        {"X-tv-response-length: 7\r\n", 7, false},
        {"tv-response-length:  42abc\r\n", 42, false},
        {"tv-response-length:5\r\n", 0, false},  // one character is skipped after the colon
        {"TV-Response-Length: 9\r\n", 0, false},  // matching is case-sensitive
        {"tv-response-length: 99999999999\r\n", INT_MAX, false},
        {"tv-response-enc: 1\r\n", 0, true},
        {"tv-response-enc: 0\r\n", 0, false},
        {"tv-response-enc: 3\r\n", 0, true},
        {"tv-response-length:", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new task for each line keeps a length or flag set by one case from reaching the next.
        JsonCommunicationTask task("{}", "http://127.0.0.1:1/");
        task.write_header(c.line, std::strlen(c.line));
        EXPECT_EQ(task.responseLength, c.length);
        EXPECT_EQ(task.responseEncrypted, c.encrypted);
    }
}
