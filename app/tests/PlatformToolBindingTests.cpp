// PlatformTool as scripts see it, through a fully set-up script state.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/script/ScriptEngine.h"
#include "host/PlatformTool.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "platform/sdk/PlatformToolDoAction.h"
#include "platform/shell/ShellBridge.h"
#include "platform/shell/desktop/DesktopShellBridge.h"
#include "settings/AppInformation.h"
#include "testsupport/ScriptText.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

namespace {

// Each test gets a new fixture object and with it a new engine, so script globals set in one test
// are gone in the next. Native singletons such as AppInformation are not renewed.
class PlatformToolBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ScriptEngine::setCurrent(&engine);
        corvel::setUpScriptState(engine);
        corvel::installShellPlatformAction();  // as startGame does
    }
    // Both globals are cleared before the engine member is destroyed, so nothing keeps a pointer
    // to a dead engine and a bridge set by one test does not answer in another.
    void TearDown() override {
        engine::ScriptEngine::setCurrent(nullptr);
        corvel::setShellBridge(nullptr);
    }

    // The value of `expression` as tostring gives it, or "error: ..." .
    std::string eval(const std::string& expression) {
        return corvel_test::evalExpression(engine.getLuaState(), expression);
    }

    engine::ScriptEngine engine;
};

// Only the type of each entry is looked up. Nothing is called, so arguments and results are left
// to the tests below.
TEST_F(PlatformToolBindingTest, EveryListedNameIsBound) {
    for (const char* name : {"md5file", "md5filecoded", "md5sum", "aes_encrypt_base64_encode",
                             "base64_decode_aes_decrypt", "base64_encode", "base64_decode", "base64_encode2",
                             "base64_decode2", "doAction"}) {
        EXPECT_EQ(eval(std::string("type(PlatformTool.") + name + ")"), "function") << name;
    }
}

TEST_F(PlatformToolBindingTest, EncodingsAreBinarySafe) {
    // In the script text, '\\0' reaches Lua as the escape \0, so 'a\\0b' is a string of 3 bytes
    // and must not be cut at the zero. For the length case, 100 bytes make 34 groups of 4
    // characters, which is 136, and two line feeds bring it to 138.
    const std::pair<const char*, std::string> cases[] = {
        {"PlatformTool:md5sum('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        {"PlatformTool:md5sum('a\\0b')", PlatformTool::md5sum(std::string("a\0b", 3))},
        {"PlatformTool:base64_encode('hello')", "aGVsbG8=\n"},
        {"PlatformTool:base64_encode2('a\\0b')", "YQBi\n"},
        {"PlatformTool:base64_decode('aGVs\\nbG8=')", "hello"},
        {"PlatformTool:base64_decode2('YQBi') == 'a\\0b'", "true"},
        {"#PlatformTool:base64_encode(string.rep('x', 100))", "138"},  // lines of 72 and 64 characters, each ending in a line feed
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.first), c.second) << c.first;
}

TEST_F(PlatformToolBindingTest, AesTextRoundTripTakesTextThenKey) {
    // key and plain are script globals so that the later eval calls can use them. The assignments
    // sit in a function called on the spot because eval takes an expression, not statements. plain
    // is 3 + 40 = 43 bytes with a zero byte inside, so it is no multiple of the 16-byte AES block
    // and needs padding.
    ASSERT_EQ(eval("(function() key = string.rep('k', 32) plain = 'x\\0y' .. string.rep('z', 40) return 0 end)()"),
              "0");
    EXPECT_EQ(eval("PlatformTool:base64_decode_aes_decrypt(PlatformTool:aes_encrypt_base64_encode(plain, key), key)"
                   " == plain"),
              "true");
    // The same as native code makes it (the IV is derived from the text).
    const std::string key(32, 'k');
    EXPECT_EQ(eval("PlatformTool:aes_encrypt_base64_encode('secret', key)"),
              PlatformTool::aes_encrypt_base64_encode("secret", key));
    // A key of 5 characters gives an empty string, not a script error. So does decrypting text
    // that the encrypting call did not make, as the next line expects.
    EXPECT_EQ(eval("PlatformTool:aes_encrypt_base64_encode('secret', 'short')"), "");
    EXPECT_EQ(eval("PlatformTool:base64_decode_aes_decrypt('bm90IGEgY29udGFpbmVy', key)"), "");
}

TEST_F(PlatformToolBindingTest, FileDigestsMapTheNameWithAssetAsDefaultType) {
    const std::string dir = corvel_test::makeTempDir("pt-bind");
    corvel_test::writeFile(dir + "a.txt", "abc");
    corvel_test::writeFile(dir + "script/ui/main.lua", "return 1");
    // The store is one shared instance, so the test sets the lookup values it relies on and does
    // not count on defaults. The prefix ends in a slash, since file names are put straight after
    // it.
    AppInformation& app = *AppInformation::getInstance();
    app.search_file_from_reslib = false;
    app.android_dev_res_path_prefix = dir;
    // With both asset settings at "0", md5filecoded is expected to give the same digest as
    // md5file.
    app.setValue("enable_asset_encrypt", "0");
    app.setValue("enable_asset_compress", "0");

    // 'a.txt' without a type is looked up as it stands, while 'ui.main' with type 'script' becomes
    // script/ui/main.lua under the prefix.
    const std::pair<const char*, std::string> cases[] = {
        {"PlatformTool:md5file('a.txt')", PlatformTool::md5sum("abc")},
        {"PlatformTool:md5filecoded('a.txt')", PlatformTool::md5sum("abc")},
        {"PlatformTool:md5file('ui.main', 'script')", PlatformTool::md5sum("return 1")},
        {"PlatformTool:md5filecoded('ui.main', 'script')", PlatformTool::md5sum("return 1")},
        {"PlatformTool:md5filecoded('ui.main')", ""},  // as an asset: no such file
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.first), c.second) << c.first;
    std::filesystem::remove_all(dir);
}

TEST_F(PlatformToolBindingTest, DoActionAnswersOrFails) {
    std::string error;
    auto shell = corvel::DesktopShellBridge::fromJsonText(R"({"platform_actions": {"ping": "pong"}})", error);
    ASSERT_TRUE(shell) << error;
    // The platform action was installed in SetUp, before this bridge existed, so doAction has to
    // find the bridge when it is called. An action absent from the table answers "FAIL".
    corvel::setShellBridge(shell);
    EXPECT_EQ(eval(R"(PlatformTool:doAction('{"action":"ping"}'))"), "pong");
    EXPECT_EQ(eval(R"(PlatformTool:doAction('{"action":"nothing"}'))"), "FAIL");
}

TEST_F(PlatformToolBindingTest, WrongArgumentsRaiseTheFunctionsError) {
    const std::pair<const char*, const char*> cases[] = {
        {"PlatformTool:md5sum({})", "md5sum"},
        {"PlatformTool:md5sum()", "md5sum"},
        {"PlatformTool:base64_encode('a', 'b')", "base64_encode"},
        {"PlatformTool:md5file('a', 'asset', 1)", "md5file"},
        {"PlatformTool:aes_encrypt_base64_encode('text')", "aes_encrypt_base64_encode"},
        {"PlatformTool:doAction(true)", "doAction"},
        {"PlatformTool.md5sum('abc')", "md5sum"},  // a static function is called on the class
    };
    // eval turns a raised error into text, so the check looks for the function name inside it. The
    // failure message runs the expression a second time.
    for (const auto& c : cases) {
        EXPECT_NE(eval(c.first).find(std::string("error in function '") + c.second + "'"), std::string::npos)
            << c.first << " -> " << eval(c.first);
    }
}

}  // namespace
