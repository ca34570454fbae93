// A shell that lacks what the library calls: the stand-in set here has a
// `corvel` class without doPlatformAction, showProgress or the text-entry
// dialog, a TvTessel whose doAction has another signature, and no uuid,
// TvAlertView, TvInputBox or VideoHelper class at all.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "platform/jni/JniShellBridge.h"
#include "app/phone/tests/JvmFixture.h"
#include "host/PlatformTool.h"
#include "platform/sdk/TvAlertView.h"
#include "platform/sdk/TvInputBox.h"
#include "platform/sdk/TvMBProgressHUD.h"
#include "platform/sdk/TvTessel.h"
#include "platform/shell/DeviceUUID.h"

namespace {

class JniFallbackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corveltest::startJvm(CORVEL_JAVA_FALLBACK_CLASSES); }
    void SetUp() override {
        ASSERT_NE(corveltest::startJvm("").vm, nullptr);
        ASSERT_NE(dynamic_cast<corvel::jni::JniShellBridge*>(corvel::shellBridge().get()), nullptr);
    }
    // A failed class or method lookup leaves a Java exception pending. This checks that the bridge
    // cleared it on the starting thread and that no JNI rule was broken on the way.
    void TearDown() override {
        corveltest::expectNoException("fallback");
        EXPECT_EQ(corveltest::jvmWarnings(), std::vector<std::string>{});
    }
};

// Each caller has its own fallback: "FAIL" for a platform action, an empty text for device
// information, false for a support query and "android_pid" for the id.
TEST_F(JniFallbackTest, TextAnswersFallBack) {
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}"), "FAIL");
    EXPECT_EQ(tavrin::TvTessel::getInstance()->getDeviceInfo(), "");
    EXPECT_FALSE(tavrin::TvTessel::getInstance()->isMethodSupported("share"));
    EXPECT_EQ(corvel::getCFUUID(), "android_pid");
}

// Pending exceptions belong to a thread, and TearDown looks only at the starting thread. Two
// failing calls in a row on the worker show that the first does not disturb the second.
TEST_F(JniFallbackTest, FallbacksHoldOnWorkerThreads) {
    std::string action, uuid;
    std::thread worker([&] {
        action = PlatformTool::doAction("{}");
        uuid = corvel::getCFUUID();
    });
    worker.join();
    EXPECT_EQ(action, "FAIL");
    EXPECT_EQ(uuid, "android_pid");
}

// -1 means that no widget exists. Callers may pass it on without checking, so the calls below must
// accept it and leave no exception behind.
TEST_F(JniFallbackTest, MissingVideoSupportGivesNoWidget) {
    auto shell = corvel::shellBridge();
    EXPECT_EQ(shell->createVideoWidget(), -1);
    shell->setVideoUrl(-1, 0, "intro.mp4");
    shell->startVideo(-1);
    shell->seekVideoTo(-1, 1000);
    shell->setVideoVisible(-1, true);
    shell->removeVideoWidget(-1);
}

// Without the dialog the result callback is not run at all, not even with an empty text, so a
// caller cannot count on an answer.
TEST_F(JniFallbackTest, MissingUserInterfaceCallsDoNothing) {
    engine::AutoreleasePool pool;
    tavrin::TvMBProgressHUD::getInstance()->show(true);
    tavrin::TvMBProgressHUD::getInstance()->hide(true);
    tavrin::TvAlertView::alert("message", "title");
    tavrin::TvAlertView::alertWithOneButton("message", "title", "OK", 1);
    tavrin::TvAlertView::alertWithTwoButton("message", "title", "Yes", 1, "No", 2);
    auto* box = tavrin::TvInputBox::create();
    box->addButton("OK", 1);
    box->show();
    bool called = false;
    corvel::shellBridge()->showEditTextDialog({}, [&](const std::string&) { called = true; });
    EXPECT_FALSE(called);
    // The shell still answers afterwards.
    EXPECT_EQ(PlatformTool::doAction("{}"), "FAIL");
}

}  // namespace
