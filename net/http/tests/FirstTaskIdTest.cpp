// Its own program: the id counter is process-wide.
#include <gtest/gtest.h>

#include "net/http/JsonCommunicationTask.h"
#include "net/http/PostCommunicationTask.h"

TEST(TaskIds, FirstTaskOfTheProcessGetsIdOne) {
    // A task created earlier in the process would break the expected ids. Both task kinds draw
    // from the same counter, and neither task is queued here.
    ASSERT_EQ(CommunicationTask::m_total_id, 0);
    JsonCommunicationTask first("{}", "http://127.0.0.1:1/");
    PostCommunicationTask second("http://127.0.0.1:1/");
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(first.timeoutMs, 30000);
    EXPECT_EQ(first.status, 0);
    EXPECT_FALSE(first.releaseWhenFinished);
    EXPECT_EQ(first.errorBuffer[0], '\0');
    // Null text stays null and does not become an empty buffer.
    EXPECT_EQ(CommunicationTask::allocBuffer(nullptr), nullptr);
}
