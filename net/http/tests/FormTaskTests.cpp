/*
 * Sends uploads and field forms through the queue to the Python server, then reads back the form
 * parts that the server recorded. This checks the request as it arrived, along with the status the
 * queue reports. The failure cases look at the status and the error text alone.
 */
#include <string>

#include "net/http/PostCommunicationTask.h"
#include "net/http/UploadCommunicationTask.h"
#include "net/http/tests/HttpQueueFixture.h"
#include "testsupport/WholeFile.h"

using FormTask = HttpQueueTest;

TEST_F(FormTask, UploadSendsTheFileAsPartFilename) {
    std::string path = scratch("1766500000.123456.crash.log");
    std::string content = "line one\nline\ttwo\n" + std::string(70000, 'z');
    ASSERT_TRUE(corvel_test::writeFile(path, content));
    queue()->uploadFile(path.c_str(), api().url("/upload/index/42").c_str());
    // The counter holds the newest id, so this is the upload's id as long as no other task is
    // created in between.
    int id = CommunicationTask::m_total_id;  // uploadFile gives no id, but it is reported
    ASSERT_TRUE(waitFor(id));
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0);
    EXPECT_EQ(queue()->getJsonTaskResponse(id), nullptr);

    auto rec = record();
    ASSERT_EQ(rec.Size(), 1u);
    EXPECT_STREQ(rec[0]["method"].GetString(), "POST");
    EXPECT_STREQ(rec[0]["path"].GetString(), "/upload/index/42");
    const auto& form = rec[0]["form"];
    ASSERT_EQ(form.Size(), 1u);
    EXPECT_STREQ(form[0]["name"].GetString(), "filename");
    // The part carries only the last path component; the scratch directory is not sent.
    EXPECT_STREQ(form[0]["filename"].GetString(), "1766500000.123456.crash.log");
    EXPECT_EQ(form[0]["data"].GetString(), content);
}

TEST_F(FormTask, UploadOfAMissingFileFailsWithAReadError) {
    queue()->uploadFile(scratch("absent.log").c_str(), api().url("/upload/index/1").c_str());
    int id = CommunicationTask::m_total_id;
    ASSERT_TRUE(waitFor(id));
    // 3026 is 3000 plus libcurl's read error 26: the failure comes from the local file, not from
    // the connection.
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 3026);
    EXPECT_STRNE(queue()->getTaskCURLErrorMessage(id), "");
}

TEST_F(FormTask, PostSendsFieldsInNameOrderWithReplacement) {
    auto* post = new PostCommunicationTask(api().url("/corvel/lua_error_tracker.php").c_str());
    post->addField("msg", "attempt to index a nil value");
    post->addField("game", "sabel");
    // Fields are ordered by byte value, and "Z" (0x5A) comes before "e" (0x65), so Zeta leads
    // although it was added third.
    post->addField("Zeta", "upper case sorts first");
    post->addField("msg", "replaced");
    post->addField("empty", "");
    EXPECT_EQ(post->workerId, 2);
    int id = post->id;
    queue()->addTask(post);
    ASSERT_TRUE(waitFor(id));
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0);

    auto rec = record();
    ASSERT_EQ(rec.Size(), 1u);
    const auto& form = rec[0]["form"];
    const char* expected[][2] = {{"Zeta", "upper case sorts first"}, {"empty", ""}, {"game", "sabel"}, {"msg", "replaced"}};
    // Five calls leave four parts, because the second "msg" overwrites the first.
    ASSERT_EQ(form.Size(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_STREQ(form[i]["name"].GetString(), expected[i][0]);
        // Plain fields have no file name, unlike the part of an upload.
        EXPECT_TRUE(form[i]["filename"].IsNull());
        EXPECT_STREQ(form[i]["data"].GetString(), expected[i][1]);
    }
}

TEST_F(FormTask, PostToAnUnreachableHostReportsTheFailure) {
    auto* post = new PostCommunicationTask(
        ("http://127.0.0.1:" + std::to_string(testservers::unusedLoopbackPort()) + "/x").c_str());
    post->addField("a", "b");
    int id = post->id;
    queue()->addTask(post);
    ASSERT_TRUE(waitFor(id));
    // The port has no listener, so connecting fails with 3007 before any form data is sent.
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 3007);
    EXPECT_STRNE(queue()->getTaskCURLErrorMessage(id), "");
}
