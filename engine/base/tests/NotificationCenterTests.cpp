/*
 * Drives a notification center with observers that append to a list of strings, so each check
 * compares both who was called and in what order. It covers removal from inside a post,
 * replacement under the same key and name, and removal by key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/NotificationCenter.h"

namespace {

TEST(NotificationCenter, PostsByNameInOrderAndChangesApplyToTheNextPost) {
    // A local center keeps these registrations out of the shared instance.
    engine::NotificationCenter center;
    std::vector<std::string> calls;
    // Only the addresses matter, as two distinct keys.
    int a = 0, b = 0;
    center.addObserver(&a, "event_come_to_foreground", [&](engine::Ref*) { calls.push_back("a"); });
    center.addObserver(&b, "event_come_to_foreground", [&](engine::Ref*) {
        calls.push_back("b");
        center.removeObserver(&a, "event_come_to_foreground");  // from inside a post
    });
    center.addObserver(&b, "other", [&](engine::Ref*) { calls.push_back("other"); });

    center.postNotification("event_come_to_foreground");
    // The first observer had already run when the second removed it, so the removal shows only in
    // the next post.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    calls.clear();
    center.postNotification("event_come_to_foreground");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    // Adding under the same key and name replaces; removing a key drops all of it.
    center.addObserver(&b, "other", [&](engine::Ref*) { calls.push_back("other2"); });
    calls.clear();
    center.postNotification("other");
    EXPECT_EQ(calls, (std::vector<std::string>{"other2"}));
    // This key holds two registrations, and the other key's was removed during the first post, so
    // neither name has an observer left.
    center.removeAllObservers(&b);
    calls.clear();
    center.postNotification("other");
    center.postNotification("event_come_to_foreground");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
