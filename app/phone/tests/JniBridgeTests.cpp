// The JNI surface against a real Java VM: the shell's calls into the
// library reach the host hooks with their arguments intact, and the
// library's calls into the shell arrive with the documented signatures.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/JniShellBridge.h"
#include "app/phone/tests/JvmFixture.h"
#include "host/PlatformTool.h"
#include "platform/sdk/TvAlertView.h"
#include "platform/sdk/TvInputBox.h"
#include "platform/sdk/TvMBProgressHUD.h"
#include "platform/sdk/TvTessel.h"
#include "platform/shell/DeviceUUID.h"
#include "platform/shell/HostCallbacks.h"
#include "testsupport/LogCapture.h"

using Calls = std::vector<std::string>;

namespace {

// The sample holds UTF-8 sequences of one, two, three and four bytes. The last character, U+1F600,
// becomes a surrogate pair in UTF-16, so a conversion that handles only 16-bit characters would
// damage it.
const std::string kSample = "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80";  // héllo 世界 😀
const char* const kProbe = "corveltest.Probe";

// Records every hook call as text; the rendering-thread queue runs on demand.
class JniBridgeTest : public ::testing::Test {
protected:
    // Both directories have to be given here, because startJvm uses its argument only on the call
    // that creates the VM. SetUp and the tests then pass an empty string just to get the running
    // VM.
    static void SetUpTestSuite() {
        corveltest::startJvm(std::string(CORVEL_JAVA_CLASSES) + ":" + CORVEL_JAVA_PROBE_CLASSES);
    }

    // Each hook turns its call into one line of text in hookCalls, so a test compares names,
    // arguments and order in a single step. The hooks capture this and must not outlive the
    // fixture.
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a VM
        // that did not start.
        ASSERT_NE(corveltest::startJvm("").vm, nullptr);
        corveltest::resetStandIns();
        corvel::HostEntryPoints hooks;
        auto note = [this](std::string entry) { hookCalls.push_back(std::move(entry)); };
        hooks.executeFunctionByHandler = [note](int h) { note("handler " + std::to_string(h)); };
        hooks.executeFunctionByHandlerWithString = [note](int h, const std::string& s) {
            note("handler " + std::to_string(h) + " " + s);
        };
        hooks.executeGlobalFunction = [note](const std::string& n) { note("global " + n); };
        hooks.executeGlobalFunctionWithString = [note](const std::string& n, const std::string& a) {
            note("global " + n + " " + a);
        };
        // Tasks are only stored, which lets a test tell a call that arrives at once from one that
        // waits for the rendering thread.
        hooks.performOnRenderingThread = [this](std::function<void()> task) { queue.push_back(std::move(task)); };
        hooks.tesselSendMessage = [note](int id, const std::string& data) {
            note("tessel " + std::to_string(id) + " " + data);
        };
        hooks.purgeCachedData = [note] { note("purge"); };
        hooks.setNetworkType = [note](int type) { note("network " + std::to_string(type)); };
        hooks.rendererInit = [note](int w, int h) { note("init " + std::to_string(w) + "x" + std::to_string(h)); };
        hooks.render = [note] { note("render"); };
        hooks.touches = [note](corvel::TouchPhase phase, const std::vector<corvel::TouchPoint>& touches) {
            static const char* names[] = {"began", "moved", "ended", "cancelled"};
            std::ostringstream line;
            line << "touches " << names[static_cast<int>(phase)];
            for (const auto& t : touches) line << " " << t.id << "@" << t.x << "," << t.y;
            note(line.str());
        };
        hooks.pause = [note] { note("pause"); };
        hooks.resume = [note] { note("resume"); };
        hooks.videoEvent = [note](int index, int event) {
            note("video " + std::to_string(index) + " " + std::to_string(event));
        };
        corvel::setHostEntryPoints(hooks);
    }

    void TearDown() override {
        // The installed hooks still point at this fixture, so they are replaced by an empty set
        // before it is destroyed.
        corvel::setHostEntryPoints({});
        // The warning list is kept for the whole process and is not emptied between tests, so a
        // warning raised in one test also shows up in the tests that run after it.
        EXPECT_EQ(corveltest::jvmWarnings(), Calls{});
    }

    // The tasks are moved out before any of them runs. A task that queues another one then appends
    // to the emptied queue instead of changing the vector being looped over, and the new task
    // waits for the next runQueue.
    void runQueue() {
        auto tasks = std::move(queue);
        queue.clear();
        for (auto& task : tasks) task();
    }
    bool logged(const std::string& line) const { return log.hasLine(line); }

    Calls hookCalls;
    std::vector<std::function<void()>> queue;
    corvel_test::LogCapture log;
};

// 0x10004 is JNI_VERSION_1_4, with major version 1 in the upper 16 bits and minor version 4 in the
// lower. It is the value JNI_OnLoad itself returned, which the fixture saves because it reports a
// different version to the VM.
TEST_F(JniBridgeTest, LoadingTheLibraryInstallsTheJavaShell) {
    EXPECT_EQ(corveltest::onLoadResult(), 0x10004);
    EXPECT_NE(dynamic_cast<corvel::jni::JniShellBridge*>(corvel::shellBridge().get()), nullptr);
}

// Five entries reach their hooks during the Java call, in the order listed. The sixth,
// onResumeGame, is still in the queue at that point and appears only after runQueue.
TEST_F(JniBridgeTest, ShellEntriesReachTheHostHooks) {
    corveltest::callStatic(kProbe, "callCorvelEntries");
    EXPECT_EQ(hookCalls, (Calls{"handler 7", "handler 8 " + kSample, "global onPayResult " + kSample,
                                "tessel 5 {\"code\":0}", "purge"}));
    // The global function waits for the rendering thread.
    ASSERT_EQ(queue.size(), 1u);
    runQueue();
    EXPECT_EQ(hookCalls.back(), "global onResumeGame");

    EXPECT_TRUE(logged("\n\n========================== functionName =========================\n[onPayResult][" +
                       kSample + "]\n\n===================================================\n\n"));
    EXPECT_TRUE(logged("\n\n========================== nativeExecuteGlobalFunction functionName "
                       "=========================\n[onResumeGame]\n\n"
                       "===================================================\n\n"));
    EXPECT_TRUE(logged("tesselSendMessage--->>>>{\"code\":0}"));
    EXPECT_TRUE(logged("executeGlobalFunctionWithString"));
}

// The trailing spaces matter: the hook writes "handler 9 " and then an empty text, and "global "
// followed by an empty name, a space and an empty argument, which gives two spaces. A null must
// not drop the call.
TEST_F(JniBridgeTest, NullStringsArriveAsEmptyTexts) {
    corveltest::callStatic(kProbe, "callWithNulls");
    EXPECT_EQ(hookCalls, (Calls{"handler 9 ", "global  "}));
}

// Each text crosses in both directions: from Java into a hook, then from C++ into Java and back as
// the answer. The cases are those where JNI's modified UTF-8 differs from real UTF-8, a NUL inside
// the text and characters above U+FFFF, along with the empty text.
TEST_F(JniBridgeTest, TextsCrossAsUtf16) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The length 3 is needed for the second case, since a std::string built from the bare literal
    // would stop at the NUL and hold only "a".
    for (const Case& c : {Case{"sample", kSample}, Case{"nul", std::string("a\0b", 3)},
                          Case{"supplementaryOnly", "\xF0\x9F\x98\x80\xF0\x9F\x8E\xAE"}, Case{"empty", ""}}) {
        // Without this the entries of the earlier cases would still be in the list, and the
        // comparison with a single entry would fail from the second case on.
        hookCalls.clear();
        corveltest::callStatic(kProbe, "callWithText", c.text);
        EXPECT_EQ(hookCalls, Calls{"handler 10 " + c.text}) << c.name;

        // Into Java and back: the stand-in echoes the request.
        EXPECT_EQ(PlatformTool::doAction(c.text), c.text) << c.name;
        // The echo alone could hide two conversion errors that cancel out, so the text Java
        // received is also compared on the Java side.
        EXPECT_TRUE(corveltest::callStaticBoolean(kProbe, "lastTextEquals", c.text)) << c.name;
    }
    PlatformTool::doAction(kSample);
    // No expected text is passed here. lastTextEquals gets its expected text through the same C++
    // to Java conversion as the request, so an error in that conversion could affect both sides
    // alike.
    EXPECT_TRUE(corveltest::callStaticBoolean(kProbe, "lastTextIsSample"));

    // Bytes that are not UTF-8 reach Java as replacement characters, not as
    // a VM abort.
    PlatformTool::doAction("a\xC0\xAF" "b");
    // 0xC0 cannot occur in valid UTF-8 and 0xAF is a continuation byte with no lead byte, so each
    // becomes its own U+FFFD, which is EF BF BD in UTF-8. The literal is split before "b" because
    // b is a hex digit and would otherwise be read as part of the escape.
    EXPECT_TRUE(corveltest::callStaticBoolean(kProbe, "lastTextEquals", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"));
}

// Only "wifi" and "mobile" have numbers of their own, 2 and 3. The empty text and an unknown word
// such as "offline" both give 1.
TEST_F(JniBridgeTest, NetworkStatusEntry) {
    for (const char* status : {"wifi", "mobile", "", "offline"}) corveltest::callStatic(kProbe, "reportNetwork", status);
    EXPECT_EQ(hookCalls, (Calls{"network 2", "network 3", "network 1", "network 1"}));
}

// A move with two pointers must arrive as one hook call that carries both points, as in "touches
// moved 1@11,21 2@30,40", and not as two calls. The other touch events here carry a single point.
TEST_F(JniBridgeTest, RendererEntries) {
    corveltest::callStatic(kProbe, "callRendererEntries");
    EXPECT_EQ(hookCalls, (Calls{"init 1080x1920", "render", "touches began 1@10.5,20", "touches moved 1@11,21 2@30,40",
                                "touches moved 1@12,22", "touches ended 1@13,23", "touches cancelled 2@31,42",
                                "pause", "resume"}));
}

// The first part goes from Java to the hook, the rest from the library to the shell. The widget
// index is chosen on the Java side, so the expected lines are built from the returned index
// instead of a fixed number.
TEST_F(JniBridgeTest, VideoEventsAndWidgetCalls) {
    corveltest::callStatic(kProbe, "videoEvent", 3, 4);
    EXPECT_EQ(hookCalls, Calls{"video 3 4"});

    auto shell = corvel::shellBridge();
    int index = shell->createVideoWidget();
    EXPECT_GE(index, 0);
    shell->setVideoUrl(index, 1, "http://127.0.0.1/intro.mp4");
    shell->setVideoRect(index, 10, 20, 200, 100);
    shell->startVideo(index);
    shell->pauseVideo(index);
    shell->resumeVideo(index);
    shell->seekVideoTo(index, 2500);
    shell->setVideoVisible(index, false);
    shell->setVideoKeepRatioEnabled(index, true);
    shell->stopVideo(index);
    shell->removeVideoWidget(index);
    std::string i = std::to_string(index);
    // A recorded call reads Class.method followed by its arguments, each after a bar. The whole
    // list is compared, so a missing, extra or reordered call fails, as does an argument in the
    // wrong place.
    EXPECT_EQ(corveltest::takeShellCalls(),
              (Calls{"VideoHelper.createVideoWidget|" + i, "VideoHelper.setVideoUrl|" + i + "|1|http://127.0.0.1/intro.mp4",
                     "VideoHelper.setVideoRect|" + i + "|10|20|200|100", "VideoHelper.startVideo|" + i,
                     "VideoHelper.pauseVideo|" + i, "VideoHelper.resumeVideo|" + i,
                     "VideoHelper.seekVideoTo|" + i + "|2500", "VideoHelper.setVideoVisible|" + i + "|false",
                     "VideoHelper.setVideoKeepRatioEnabled|" + i + "|true", "VideoHelper.stopVideo|" + i,
                     "VideoHelper.removeVideoWidget|" + i}));
}

TEST_F(JniBridgeTest, PlatformActionAnswersAndFallbacks) {
    // An answer is looked up by Class.method, a colon and the request text. A request with no
    // prepared answer is echoed, which the last request of this test relies on.
    corveltest::setStandInAnswer("corvel.doPlatformAction:{\"action\":\"Pay\"}", "{\"ok\":1}");
    corveltest::setStandInNull("corvel.doPlatformAction:{\"action\":\"Null\"}");
    corveltest::setStandInThrowing("corvel.doPlatformAction:{\"action\":\"Throw\"}");
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Pay\"}"), "{\"ok\":1}");
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Null\"}"), "FAIL");
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Throw\"}"), "FAIL");
    // Nothing is left pending after the exception.
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Echo\"}"), "{\"action\":\"Echo\"}");
    // The calls that returned null and threw are counted too: Pay, Null, Throw and Echo make four.
    // "FAIL" therefore came from handling the result, not from skipping the call.
    EXPECT_EQ(corveltest::takeShellCalls().size(), 4u);
}

// TvTessel answers are keyed by the action name alone, without its parameter, while the recorded
// call shows both. An action without a parameter still passes an empty text, hence the bar at the
// end of "getDeviceId|".
TEST_F(JniBridgeTest, SdkActionsThroughTheShell) {
    corveltest::setStandInAnswer("TvTessel.doAction:getDeviceId", "device-" + kSample);
    corveltest::setStandInAnswer("TvTessel.doAction:isMethodSupported", "2");
    corveltest::setStandInNull("TvTessel.doAction:getChannelInfo");
    auto* sdk = tavrin::TvTessel::getInstance();
    EXPECT_EQ(sdk->getDeviceId(), "device-" + kSample);
    // The prepared answer is "2", so support is not limited to the answer "1".
    EXPECT_TRUE(sdk->isMethodSupported("share"));
    EXPECT_EQ(sdk->getChannelInfo(), "");
    EXPECT_TRUE(logged("tessel ret is null"));
    sdk->login();
    EXPECT_EQ(corveltest::takeShellCalls(),
              (Calls{"TvTessel.doAction|getDeviceId|", "TvTessel.doAction|isMethodSupported|share",
                     "TvTessel.doAction|getChannelInfo|", "TvTessel.doAction|login|"}));
}

// The second call sees the answer that was changed in between, so the id from the first call is
// not reused. A null from Java leads to the fixed text "android_pid".
TEST_F(JniBridgeTest, DeviceUUIDFromTheShell) {
    EXPECT_EQ(corvel::getCFUUID(), "stand-in-uuid");
    corveltest::setStandInNull("uuid.getUUID");
    EXPECT_EQ(corvel::getCFUUID(), "android_pid");
}

// Both show calls reach the shell, but of the two hide calls only one does. A null title arrives
// as an empty text, and the alerts take the message first in C++ while Java receives the title
// first.
TEST_F(JniBridgeTest, ProgressAlertsAndInputBox) {
    engine::AutoreleasePool pool;
    auto* hud = tavrin::TvMBProgressHUD::getInstance();
    hud->show(true);
    hud->show(true);
    hud->hide(true);
    hud->hide(true);
    tavrin::TvAlertView::alert("Saved", nullptr);
    tavrin::TvAlertView::alertWithOneButton("Update ready", "Update", "OK", 3);
    tavrin::TvAlertView::alertWithTwoButton("Leave?", "Quit", "Yes", 1, "No", 2);
    auto* box = tavrin::TvInputBox::create();
    box->setTitle("Gift code");
    box->setText(kSample);
    box->setStyle(tavrin::TvInputBox::STYLE_PASSWORD);
    box->addButton("Cancel", 0);
    box->addButton("Redeem", 1);
    box->show();
    // The input box also sends properties this test did not set, so the list contains their
    // defaults: message "Description", placeholder "Input", keyboard type 1, alignment 1 and font
    // size 0. The buttons follow the properties, and show comes last.
    EXPECT_EQ(corveltest::takeShellCalls(),
              (Calls{"corvel.showProgress|1", "corvel.showProgress|1", "corvel.showProgress|0",
                     "TvAlertView.alert||Saved", "TvAlertView.alertWithOneButton|Update|Update ready|OK|3",
                     "TvAlertView.alertWithTwoButton|Quit|Leave?|Yes|1|No|2", "TvInputBox.new",
                     "TvInputBox.setTitle|Gift code", "TvInputBox.setMessage|Description",
                     "TvInputBox.setText|" + kSample, "TvInputBox.setPlaceHolder|Input", "TvInputBox.setStyle|2",
                     "TvInputBox.setKeyboardType|1", "TvInputBox.setTextAlignment|1", "TvInputBox.setFontSize|0",
                     "TvInputBox.addButton|Cancel|0", "TvInputBox.addButton|Redeem|1", "TvInputBox.show"}));
    EXPECT_TRUE(logged("\n\nRedeem\n\n"));
}

// The callback is kept by the bridge until Java answers and is used for one answer only. It
// captures results by reference, so results has to stay alive until that answer has been
// delivered.
TEST_F(JniBridgeTest, EditTextDialogAnswerComesBackOnTheRenderingThread) {
    corvel::EditTextDialogRequest request;
    request.title = "Nickname";
    request.text = "old";
    request.maxLength = 12;
    std::vector<std::string> results;
    corvel::shellBridge()->showEditTextDialog(request, [&](const std::string& text) { results.push_back(text); });
    // The values 6, 4 and 1 are defaults of the request fields left unset above. Only the title,
    // the text and the maximum length of 12 come from this test.
    EXPECT_EQ(corveltest::takeShellCalls(), Calls{"corvel.showEditTextDialog|Nickname|old|6|4|1|12"});

    corveltest::callStatic(kProbe, "editTextResult", kSample);
    // The answer has already arrived from Java here, but its delivery sits in the queue. A
    // callback run directly on the calling thread would fail this check.
    EXPECT_TRUE(results.empty());
    runQueue();
    EXPECT_EQ(results, Calls{kSample});
    // A second answer without a dialog is dropped.
    corveltest::callStatic(kProbe, "editTextResult", "again");
    runQueue();
    EXPECT_EQ(results.size(), 1u);
}

// A thread created by native code has no Java frames, so JNI resolves class names there with the
// system class loader. The bridge can call the shell from such a thread only through classes
// cached earlier.
TEST_F(JniBridgeTest, NativeWorkerThreadsUseTheCachedClassesAndDetach) {
    std::string answer;
    // This starts as true because a failed ASSERT inside the lambda leaves only the lambda. If the
    // worker stops early, the check after the join still fails.
    bool systemLoaderSeesShell = true;
    std::thread worker([&] {
        // The worker is unknown to the VM until this call, which attaches it and returns the env
        // that belongs to this thread. An env must not be shared between threads.
        JNIEnv* env = corvel::jni::getEnv();
        ASSERT_NE(env, nullptr);
        // FindClass on this thread only has the system class loader.
        jclass direct = env->FindClass("com/tavrin/corvel/StandIn");
        systemLoaderSeesShell = direct != nullptr;
        // A failed FindClass leaves a Java exception pending, and it has to be cleared before
        // doAction makes further JNI calls on this thread.
        if (!direct) env->ExceptionClear();
        answer = PlatformTool::doAction("{\"action\":\"FromWorker\"}");
        tavrin::TvTessel::getInstance()->login();
    });
    worker.join();
    EXPECT_FALSE(systemLoaderSeesShell);
    EXPECT_EQ(answer, "{\"action\":\"FromWorker\"}");
    EXPECT_EQ(corveltest::takeShellCalls(),
              (Calls{"corvel.doPlatformAction|{\"action\":\"FromWorker\"}", "TvTessel.doAction|login|"}));

    // The Java thread object of the worker is gone once the thread ended.
    JNIEnv* env = corveltest::startJvm("").env;
    // Releases the local references created below when the test ends. The env is the one of the
    // thread that started the VM, since the worker's env is no longer valid.
    corvel::jni::LocalFrame frame(env);
    jclass standIn = corveltest::shellClass("com.tavrin.corvel.StandIn");
    jmethodID last = env->GetStaticMethodID(standIn, "lastCallThread", "()Ljava/lang/Thread;");
    // Every call that may throw is checked before the next one, as
    // -Xcheck:jni demands of this code too.
    jobject thread = env->CallStaticObjectMethod(standIn, last);
    corveltest::expectNoException("lastCallThread");
    ASSERT_NE(thread, nullptr);
    jclass threadClass = env->FindClass("java/lang/Thread");
    corveltest::expectNoException("FindClass Thread");
    jmethodID isAlive = env->GetMethodID(threadClass, "isAlive", "()Z");
    corveltest::expectNoException("isAlive");
    // An attached native thread counts as alive in Java until it detaches, so false here shows
    // that the worker detached when it ended.
    EXPECT_FALSE(env->CallBooleanMethod(thread, isAlive));
    corveltest::expectNoException("isAlive call");
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    corveltest::expectNoException("currentThread");
    jobject self = env->CallStaticObjectMethod(threadClass, current);
    corveltest::expectNoException("currentThread call");
    // Shows that the recorded call ran on a thread other than this one, so the result above does
    // describe the worker.
    EXPECT_FALSE(env->IsSameObject(thread, self));
}

// Eight threads attach and call at the same time, 20 rounds each, which gives the 160 recorded
// calls. A lost record or an answer handed to the wrong thread would show in the checks.
TEST_F(JniBridgeTest, ManyWorkerThreadsConcurrently) {
    std::vector<std::thread> workers;
    // The vector has its full size before the threads start and each worker writes only its own
    // element, so no lock is needed. The elements are read only after all the joins.
    std::vector<std::string> answers(8);
    for (size_t i = 0; i < answers.size(); ++i) {
        workers.emplace_back([i, &answers] {
            for (int round = 0; round < 20; ++round) answers[i] = PlatformTool::doAction("w" + std::to_string(i));
        });
    }
    for (auto& w : workers) w.join();
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], "w" + std::to_string(i));
    EXPECT_EQ(corveltest::takeShellCalls().size(), 160u);
}

bool sharedLibraryBuilt() { return access(CORVEL_SHARED_LIBRARY, R_OK) == 0; }

// Collects the standard output of a shell command; a caller that wants the error output too adds
// 2>&1. The status is the raw pclose value, where 0 means a normal exit with code 0. If the pipe
// cannot be opened, the output is empty and status is left as it was.
std::string commandOutput(const std::string& command, int* status = nullptr) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe) return output;
    // fgets stores at most 1023 characters plus the terminator, so a longer line is read in
    // several pieces and joined again by the append.
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
    // release() takes the pipe away from the unique_ptr, whose deleter would otherwise close it a
    // second time. The explicit pclose waits for the command to end and is the only way to get its
    // status.
    int rc = pclose(pipe.release());
    if (status) *status = rc;
    return output;
}

// The generated headers name every entry the shell may call; the shipped
// library exports each of them and nothing else.
TEST(SharedLibraryExports, ExactlyTheJniEntriesAreExported) {
    ASSERT_TRUE(sharedLibraryBuilt()) << CORVEL_SHARED_LIBRARY;
    std::set<std::string> declared;
    for (const char* header : {"com_tavrin_corvel_corvel.h", "com_tavrin_corvel_NetworkConnectivityListener.h",
                               "com_tavrin_corvel_VideoHelper.h", "com_tavrin_corvel_CorvelRenderer.h"}) {
        std::ifstream in(std::string(CORVEL_JNI_HEADERS) + "/" + header);
        ASSERT_TRUE(in) << header;
        std::string line;
        // The first group captures the function name after JNICALL, so a declaration containing
        // "JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeInit" adds just that name. The set
        // removes duplicates.
        std::regex entry(R"(JNICALL (Java_\w+))");
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, entry)) declared.insert(m[1]);
        }
    }
    // Guards against headers in which the pattern finds too little. With an almost empty set, the
    // check for missing exports would pass without testing anything.
    ASSERT_GE(declared.size(), 17u);
    // The load entry is not a native method of any Java class, so the generated headers do not
    // declare it.
    declared.insert("JNI_OnLoad");

    // Lists only dynamic symbols the library defines, without those it imports. If nm produces
    // nothing, the exported set is empty and each declared name is reported as missing.
    std::istringstream lines(commandOutput(std::string("nm -D --defined-only ") + CORVEL_SHARED_LIBRARY));
    std::set<std::string> exported;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A symbol line has three fields, address, type and name, as in "00001a20 T JNI_OnLoad".
        // Lines with fewer fields are skipped.
        if (fields >> address >> type >> name) exported.insert(name);
    }
    // The two loops together require equal sets, and each difference is reported by its symbol
    // name.
    for (const auto& name : declared) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
    for (const auto& name : exported) EXPECT_TRUE(declared.count(name)) << name << " should not be exported";
}

// The shipped libcorvel.so itself, loaded by a plain `java` launcher. In a
// sanitizer build CTest supplies LD_PRELOAD and ASAN_OPTIONS, which the
// launcher inherits.
TEST(SharedLibraryInJava, LoadsAndAnswersUnderCheckJni) {
    ASSERT_TRUE(sharedLibraryBuilt()) << CORVEL_SHARED_LIBRARY;
    // The plain java launcher is not linked with the ASan runtime, which must be loaded ahead of
    // an instrumented library. Checking for the preload first gives a clear message instead of a
    // failed launch.
    if (CORVEL_SANITIZED) {
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload && std::strstr(preload, "libasan"))
            << "an ASan-built library needs LD_PRELOAD of libasan (run through ctest)";
    }
    // LeakSanitizer's tracer cannot stop a plain launcher's VM threads (it
    // faults in the VM's signal handling), so the launcher runs without it;
    // the in-process VM tests check for leaks.
    std::string command = std::string("ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 timeout 60 ") +
                          CORVEL_JAVA_EXECUTABLE +
                          " -Xcheck:jni -Djava.library.path=" + CORVEL_SHARED_LIBRARY_DIR + " -cp " +
                          CORVEL_JAVA_CLASSES + ":" + CORVEL_JAVA_PROBE_CLASSES + " corveltest.LoadRealLibrary 2>&1";
    // Stays -1 if the command cannot be started, so the check for 0 fails in that case as well. A
    // launcher that hangs is ended by the 60 second timeout, which also gives a nonzero status.
    int status = -1;
    std::string output = commandOutput(command, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("libcorvel loaded and answered"), std::string::npos) << output;
    // -Xcheck:jni prints a warning and lets the program go on, so exit status 0 and the success
    // text do not rule one out. The command merges the error output into the text searched here.
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}

}  // namespace
