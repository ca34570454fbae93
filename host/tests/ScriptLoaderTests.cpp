// The module loader, requireFile and decryptFile from a real Lua state over
// files in a temporary development tree.
#include "host/loading/LuaSignatureHooks.h"
#include "host/loading/ScriptLoader.h"
#include "LoadingTestSupport.h"

#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/ScriptText.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

#include <lua.hpp>

#include <filesystem>

using loading_test::compress;
using loading_test::encrypt;
using corvel_test::writeFile;

namespace {

// Lets a running chunk change an application setting. Arguments that are neither strings nor
// numbers raise a Lua error inside luaL_checkstring, so setValue is not reached.
int setValueFromScript(lua_State* L) {
    AppInformation::getInstance()->setValue(luaL_checkstring(L, 1), luaL_checkstring(L, 2));
    return 0;
}

// Gives each case its own temporary tree and Lua state. The settings live in the AppInformation
// singleton and outlast a case, so both switches are put back to 0 before and after each one.
class ScriptLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = corvel_test::makeTempDir("loader");
        engine::FileUtils::getInstance().setWritablePath(m_dir + "writable");
        AppInformation* app = AppInformation::getInstance();
        app->writeablePath = m_dir + "writable/";
        app->android_dev_res_path_prefix = m_dir;
        app->search_file_from_reslib = false;
        app->enable_custom_lua_loader = true;
        setSwitches("0", "0");
        L = luaL_newstate();
        // The libraries come first because they create the package table that the loader is then
        // installed into.
        luaL_openlibs(L);
        corvel::installTavrinLoader(L);
        corvel::registerScriptLoadingFunctions(L);
        lua_register(L, "setValue", setValueFromScript);
    }
    void TearDown() override {
        lua_close(L);
        setSwitches("0", "0");
        std::filesystem::remove_all(m_dir);
    }
    void setSwitches(const char* encrypt, const char* compress) {
        AppInformation::getInstance()->setValue("enable_asset_encrypt", encrypt);
        AppInformation::getInstance()->setValue("enable_asset_compress", compress);
    }
    std::string key() { return loading_test::assetKey(); }
    const unsigned char* keyBytes() {
        // The member keeps the key bytes alive after return; the pointer holds until the next call
        // assigns m_key again.
        m_key = key();
        return reinterpret_cast<const unsigned char*>(m_key.data());
    }
    void writeModule(const std::string& dotted, const std::string& bytes) {
        std::string path = dotted;
        for (char& c : path)
            if (c == '.') c = '/';
        writeFile(m_dir + "script/" + path + ".lua", bytes);
    }
    // Runs a chunk; returns "" on success or the error text.
    std::string run(const std::string& code) { return corvel_test::runScript(L, code); }
    std::string global(const char* name) { return corvel_test::evalExpression(L, name); }

    corvel_test::LogCapture m_log;
    corvel_test::MessageBoxCapture m_boxes;
    std::string m_dir, m_key;
    lua_State* L = nullptr;
};

}  // namespace

TEST_F(ScriptLoaderTest, LoaderSitsAtEntryTwo) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Lua with package.loaders starts with four searchers: preload, Lua files, C libraries and the
    // all-in-one C searcher. The fifth is the custom one, placed right after preload so that it is
    // asked before the standard file search.
    EXPECT_EQ(lua_objlen(L, -1), 5u);
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(lua_tocfunction(L, -1), &loader_Tavrin);
    lua_pop(L, 3);
}

TEST_F(ScriptLoaderTest, LoadsPlainEncryptedCompressedAndBoth) {
    const std::string body = "local M = {} M.kind = ... return M";
    // The four modules need different names, since require keeps loaded modules in package.loaded
    // and would not call the loader again for a repeated one.
    writeModule("ui.main.Dialog", body);
    writeModule("enc.Mod", encrypt(body, keyBytes()));
    writeModule("zip.Mod", compress(body));
    // Compression comes before encryption, so loading has to decrypt first and decompress second.
    writeModule("both.Mod", encrypt(compress(body), keyBytes()));

    const struct {
        const char* module;
        const char* encrypt;
        const char* compress;
    } cases[] = {
        {"ui.main.Dialog", "0", "0"},
        {"enc.Mod", "1", "0"},
        {"zip.Mod", "0", "1"},
        {"both.Mod", "1", "1"},
    };
    for (const auto& c : cases) {
        setSwitches(c.encrypt, c.compress);
        EXPECT_EQ(run(std::string("result = require('") + c.module + "').kind"), "") << c.module;
        // require passes the module name to the chunk.
        EXPECT_EQ(global("result"), c.module);
    }
}

TEST_F(ScriptLoaderTest, ScriptsFlipTheSwitchBetweenModules) {
    writeModule("first", "loaded_first = 'yes'");
    writeModule("second", encrypt("loaded_second = 'yes'", keyBytes()));
    // Both modules load in one chunk with the switch changed between them, so the loader has to
    // read the setting at each load; a value remembered from installation would leave the second
    // module undecrypted.
    EXPECT_EQ(run("require 'first' setValue('enable_asset_encrypt', '1') require 'second'"), "");
    EXPECT_EQ(global("loaded_first"), "yes");
    EXPECT_EQ(global("loaded_second"), "yes");
}

TEST_F(ScriptLoaderTest, NotFoundFallsThroughAndRefusedDecryptionIsAnEmptyChunk) {
    // Missing file: not found here, the standard searchers report it.
    const std::string e = run("require 'no.such.Module'");
    EXPECT_NE(e.find("module 'no.such.Module' not found"), std::string::npos) << e;
    // Loader switched off: the same.
    AppInformation::getInstance()->enable_custom_lua_loader = false;
    writeModule("off", "x = 1");
    EXPECT_NE(run("require 'off'").find("not found"), std::string::npos);
    AppInformation::getInstance()->enable_custom_lua_loader = true;
    // A plain file read as an encrypted container compiles to an empty chunk.
    writeModule("plain.Text", "refused_ran = 'yes'");
    setSwitches("1", "0");
    // The require itself succeeds: the refused bytes become an empty chunk, so no error is raised
    // and the global stays unset, which evalExpression shows as nil.
    EXPECT_EQ(run("require 'plain.Text'"), "");
    EXPECT_EQ(global("refused_ran"), "nil");
    // A non-string name is an argument error.
    lua_pushcfunction(L, loader_Tavrin);
    // A table is used because Lua's C API would convert a number to a string.
    lua_newtable(L);
    EXPECT_NE(lua_pcall(L, 1, 1, 0), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("string expected"), std::string::npos);
    lua_pop(L, 1);
}

TEST_F(ScriptLoaderTest, CompileErrorNamesModuleAndFile) {
    writeModule("broken", "this is not lua");
    const std::string e = run("require 'broken'");
    EXPECT_NE(e.find("error loading module broken from file " + m_dir + "script/broken.lua :\n\t"),
              std::string::npos)
        << e;
}

TEST_F(ScriptLoaderTest, RequireFileRunsAtOnceAndReportsFailures) {
    writeModule("util.Boot", compress("boot_count = (boot_count or 0) + 1"));
    setSwitches("0", "1");
    // Unlike require, requireFile does not skip a file that has already run, so two calls run it
    // twice and the counter goes from 1 to 2.
    EXPECT_EQ(run("requireFile('util.Boot', 'script') requireFile('util.Boot', 'script')"), "");
    EXPECT_EQ(global("boot_count"), "2");

    // Missing: logged, nothing happens.
    EXPECT_EQ(run("requireFile('util.Missing', 'script')"), "");

    setSwitches("0", "0");
    writeModule("util.Fails", "error('inner failure')");
    const std::string e = run("requireFile('util.Fails', 'script')");
    EXPECT_NE(e.find("error loading module "), std::string::npos) << e;
    EXPECT_NE(e.find("from file " + m_dir + "script/util/Fails.lua :\n\t"), std::string::npos) << e;
    EXPECT_NE(e.find("inner failure"), std::string::npos) << e;
    // The single box belongs to the failing file: neither the two good runs nor the missing file
    // may show one. ASSERT stops here when the count differs, so the index below stays in range.
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].title, "Notification");
    EXPECT_EQ(m_boxes.shown[0].text, "requireFile file(util.Fails) failed!");
}

TEST_F(ScriptLoaderTest, DecryptFileDecodesWithoutMapping) {
    const std::string enc = m_dir + "data/enc.json";
    const std::string zip = m_dir + "data/zip.json";
    const std::string nul = m_dir + "data/nul.txt";
    writeFile(enc, encrypt(compress("{\"a\":1}"), keyBytes()));
    writeFile(zip, compress("{\"b\":2}"));
    // The length 12 counts 6 letters, the NUL and 5 letters; without it the string would end at
    // the first NUL.
    writeFile(nul, std::string("before\0after", 12));
    const struct {
        std::string path;
        const char* encrypt;
        const char* compress;
        const char* expected;
    } cases[] = {
        {enc, "1", "1", "{\"a\":1}"},
        {zip, "0", "1", "{\"b\":2}"},
        {nul, "0", "0", "before"},
        {nul, "0", "1", ""},  // decompression produced nothing
        {m_dir + "data/missing", "0", "0", ""},
    };
    for (const auto& c : cases) {
        setSwitches(c.encrypt, c.compress);
        lua_getglobal(L, "decryptFile");
        lua_pushstring(L, c.path.c_str());
        ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
        EXPECT_EQ(std::string(lua_tostring(L, -1)), c.expected) << c.path;
        lua_pop(L, 1);
    }
}

TEST_F(ScriptLoaderTest, SignatureThroughLuaHooks) {
    AppInformation* app = AppInformation::getInstance();
    corvel::installLuaSignatureHooks(L);
    ASSERT_EQ(run("function sign(t) setValue('signature', 'fn:' .. t) end"), "");
    app->setValue("s_m_", "0");
    app->setValue("render_function", "rf");
    // The lookup goes through two names: render_function holds rf, and the value of rf is the Lua
    // function to call. The function hands its result back by setting signature, not by returning
    // it.
    app->setValue("rf", "sign");
    EXPECT_EQ(app->getSignature("abc", "k"), "fn:abc");
    app->setValue("_render_script", "rs");
    app->setValue("rs", "setValue('signature', 'script')");
    // With both a function and a script configured, the script wins.
    EXPECT_EQ(app->getSignature("abc", "k"), "script");
    // A failing script leaves the previous signature.
    app->setValue("rs", "error('no')");
    EXPECT_EQ(app->getSignature("abc", "k"), "script");
    app->setValue("_render_script", "");
    // The hooks were installed for this Lua state, which TearDown closes, so they are removed
    // first.
    app->setScriptHooks({});
}
