/*
 * Checks the edge cases of the small SDK helpers: random ranges and seeds, UTC day tests, command
 * line queries, string splitting and the notification list. The generator and the notification
 * manager are shared by the whole process, so a test that depends on their state seeds or clears
 * them first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/CmdLinePars.h"
#include "platform/sdk/StrSplit.h"
#include "platform/sdk/TvMSUtils.h"
#include "platform/sdk/TvNotificationManager.h"
#include "platform/sdk/TvRandomUtils.h"

using tavrin::TvRandomUtils;

namespace {

TEST(TvRandomUtils, BoundsAreInclusiveInEitherOrder) {
    TvRandomUtils::sedRand(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(TvRandomUtils::getRandom(5, 5), 5);

    // With 2000 draws, missing one of six values by chance is practically impossible, so a set
    // smaller than 6 means a bound is left out.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int r = TvRandomUtils::getRandom(1, 6);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 6);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 6u);

    for (int i = 0; i < 200; ++i) {
        int r = TvRandomUtils::getRandom(10, 9);  // once a division by zero
        EXPECT_TRUE(r == 9 || r == 10) << r;
    }
    // The span INT_MAX - INT_MIN + 1 is 2^32, too large for a 32-bit integer. Every int is a valid
    // result here, so the value is dropped.
    for (int i = 0; i < 200; ++i) (void)TvRandomUtils::getRandom(INT_MIN, INT_MAX);  // no overflow
}

TEST(TvRandomUtils, SeedingRepeatsTheSequence) {
    EXPECT_EQ(TvRandomUtils::sedRand(42), 42);
    std::vector<int> first;
    // The range is wide so that two runs of five draws can't plausibly agree by chance.
    for (int i = 0; i < 5; ++i) first.push_back(TvRandomUtils::getRandom(0, 1000000));
    TvRandomUtils::sedRand(42);
    std::vector<int> second;
    for (int i = 0; i < 5; ++i) second.push_back(TvRandomUtils::getRandom(0, 1000000));
    EXPECT_EQ(first, second);
    // A seed of 42 comes back as given, but 0 must come back as a time in seconds; the 5 leaves
    // slack between the two clock reads.
    EXPECT_GE(TvRandomUtils::sedRand(0), tavrin::TvMSUtils::getSecond() - 5);  // the clock
}

TEST(TvMSUtils, DaysAreUtcDays) {
    int64_t now = tavrin::TvMSUtils::getSecond();
    int64_t ms = tavrin::TvMSUtils::getMillisecond();
    // The two reads may fall on either side of a second: 100 from the first and 101000 ms from the
    // second differ by 1.
    EXPECT_LE(std::llabs(ms / 1000 - now), 1);
    EXPECT_TRUE(tavrin::TvMSUtils::isSameToday(now));
    // Integer division rounds down to midnight UTC: 100000 becomes 86400, and one second less,
    // 86399, belongs to the day before.
    EXPECT_TRUE(tavrin::TvMSUtils::isSameToday(now / 86400 * 86400));
    EXPECT_FALSE(tavrin::TvMSUtils::isSameToday(now / 86400 * 86400 - 1));
    EXPECT_FALSE(tavrin::TvMSUtils::isSameToday(now + 86400));
}

TEST(CmdLinePars, NoParametersOnThisPlatform) {
    EXPECT_EQ(CmdLinePars::getCmdLineParCount(), 0);
    // An index out of range, negative included, gives an empty text and no failure.
    EXPECT_EQ(CmdLinePars::getCmdLineParAt(0), "");
    EXPECT_EQ(CmdLinePars::getCmdLineParAt(-1), "");
}

TEST(StrSplit, MaximalRunsWithoutEmptyPieces) {
    struct Case {
        std::string text;
        std::string delimiters;
        std::vector<std::string> pieces;
    };
    // The delimiters are a set of characters, not one separator string: ",;" cuts at either. With
    // an empty set nothing cuts, so the text stays whole.
    for (const Case& c : {
             Case{"a,b;;c", ",;", {"a", "b", "c"}},
             Case{",,lead,trail,,", ",", {"lead", "trail"}},
             Case{"", ",", {}},
             Case{",,,", ",", {}},
             Case{"whole", "", {"whole"}},
             Case{"1 2\t3", " \t", {"1", "2", "3"}},
         }) {
        std::vector<std::string> out;
        tavrin::strSplit(c.text, c.delimiters, out);
        EXPECT_EQ(out, c.pieces) << '"' << c.text << '"';
    }
    // strSplit appends to the vector, so what it already holds must survive in front.
    std::vector<std::string> out{"kept"};
    tavrin::strSplit("x|y", "|", out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(TvNotificationManager, KeepsRecordsUntilCleared) {
    auto* manager = tavrin::TvNotificationManager::instance();
    // Records left by earlier users of the shared manager would break the count of 2 below.
    manager->clearAllNotifications();
    manager->addNotification(1, "daily", 3600, "Your crops are ready");
    manager->addNotification(2, "raid", 60, "Raid starts");
    auto records = manager->getNotifications();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].a, 2);
    EXPECT_EQ(records[1].text1, "raid");
    EXPECT_EQ(records[1].b, 60);
    EXPECT_EQ(records[1].text2, "Raid starts");
    records.clear();  // a copy
    EXPECT_EQ(manager->getNotifications().size(), 2u);
    manager->clearAllNotifications();
    EXPECT_TRUE(manager->getNotifications().empty());
}

}  // namespace
