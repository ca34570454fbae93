// The phone's start with nothing replaced: a real Java VM loads the
// library (JNI_OnLoad), and the shell's renderer calls its native entries
// (init, frames, a tap, pause and resume) with a headless EGL context
// current, as the GL thread would with the shell's surface. The game is a
// packed release tree, as a phone gets it.

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/launch/RuntimeEntryPoints.h"
#include "app/phone/tests/JvmFixture.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/HeadlessGLContext.h"
#include "engine/script/ScriptEngine.h"
#include "platform/desktop/pack/GamePacker.h"
#include "platform/jni/JniShellBridge.h"
#include "platform/shell/ShellBridge.h"
#include "testsupport/GameCopy.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 960;  // design size 320x480
const char* const kPhone = "corveltest.PhoneShell";

std::vector<std::string> luaStrings(const char* field) {
    std::vector<std::string> out;
    lua_State* L = engine::ScriptEngine::current()->getLuaState();
    lua_getglobal(L, "phone");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, field);
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

// RGBA of the frame pixel at (x, y), origin at the top left as the shell's.
std::vector<int> framePixel(const engine::HeadlessGLContext& gl, int x, int y) {
    uint8_t rgba[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer());
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace

TEST(PhoneStart, TheShellsEntrySequenceRunsTheGame) {
    // The shell's package and data directories.
    const fs::path work = corvel_test::makeTempDir("phone-start");
    const fs::path source = work / "source";
    fs::create_directories(source / "script" / "bootstrap");
    corvel_test::copyGame(fs::path(CORVEL_TEST_DIR) / "tests" / "games" / "phone", source);
    corvel::PackOptions pack;
    pack.source = source.string();
    pack.output = (work / "package").string();
    corvel::PackResult packed = corvel::packGame(pack);
    ASSERT_TRUE(packed.ok) << packed.error;
    fs::create_directories(work / "data");
    corvel::StartOptions paths;
    paths.packageRoot = pack.output;
    paths.writablePath = (work / "data").string();
    corvel::setRendererStartOptions(paths);

    engine::HeadlessGLContext gl;
    ASSERT_TRUE(gl.create(kWidth, kHeight) && gl.makeCurrent()) << gl.lastError();

    // Loading the shell's classes loads the library: JNI_OnLoad.
    corveltest::startJvm(std::string(CORVEL_JAVA_CLASSES) + ":" + CORVEL_JAVA_PROBE_CLASSES);
    ASSERT_EQ(corveltest::onLoadResult(), 0x10004);
    ASSERT_NE(dynamic_cast<corvel::jni::JniShellBridge*>(corvel::shellBridge().get()), nullptr);

    corveltest::callStatic(kPhone, "surfaceCreated", kWidth, kHeight);
    ASSERT_NE(engine::ScriptEngine::current(), nullptr) << "the renderer's init started no game";
    for (int i = 0; i < 3; ++i) corveltest::callStatic(kPhone, "drawFrame");

    // The game's first script ran in a state with the bound classes.
    lua_State* L = engine::ScriptEngine::current()->getLuaState();
    lua_getglobal(L, "phone");
    ASSERT_TRUE(lua_istable(L, -1)) << "bootstrap.GameLauncher did not run";
    lua_pop(L, 1);
    EXPECT_EQ(luaStrings("classes"),
              (std::vector<std::string>{"Node", "Sprite", "Scene", "Director", "LayerColor", "TvBaseNode",
                                        "TvTouchDelegate", "TvBaseEventDispatcher", "InitStaticInt",
                                        "AppInformation", "PlatformTool"}));

    // Green screen, red box in the lower left quarter.
    EXPECT_EQ(framePixel(gl, kWidth * 3 / 4, kHeight / 4), (std::vector<int>{0, 200, 0, 255}));
    EXPECT_EQ(framePixel(gl, kWidth / 4, kHeight * 3 / 4), (std::vector<int>{200, 0, 0, 255}));

    // A tap on the box, outside it, then the app leaves and comes back.
    corveltest::callStatic(kPhone, "touchDown", kWidth / 4, kHeight * 3 / 4);
    corveltest::callStatic(kPhone, "drawFrame");
    corveltest::callStatic(kPhone, "touchUp", kWidth / 4, kHeight * 3 / 4);
    corveltest::callStatic(kPhone, "touchDown", kWidth * 3 / 4, kHeight / 4);
    corveltest::callStatic(kPhone, "touchUp", kWidth * 3 / 4, kHeight / 4);
    corveltest::callStatic(kPhone, "pause");
    corveltest::callStatic(kPhone, "resume");
    corveltest::callStatic(kPhone, "drawFrame");
    EXPECT_EQ(luaStrings("heard"),
              (std::vector<std::string>{"box:DOWN", "box:CLICK", "app:ENTER_BACKGROUND", "app:ENTER_FOREGROUND"}));
    EXPECT_EQ(corveltest::jvmWarnings(), std::vector<std::string>{});
}
