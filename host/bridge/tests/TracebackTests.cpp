// The bridge's traceback text, line by line.

#include <cstring>

#include "BridgeFixture.h"

namespace bridgetest {
namespace {

TEST_F(BridgeTest, TracebackListsEveryLevelInnermostFirst) {
    const std::string code =
        "local function inner(text)\n"
        "  error('bad ' .. text)\n"
        "end\n"
        "function outer(text)\n"
        "  inner(text)\n"
        "end\n";
    ASSERT_EQ(luaL_loadbuffer(L(), code.data(), code.size(), "@fixtures/deep/raise.lua"), 0);
    // Running the chunk only defines outer; the error comes when the bridge calls it.
    ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0);

    EXPECT_EQ(bridge->executeGlobalFunctionWithString("outer", "input"), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].operation, "executeGlobalFunctionWithString");
    // The error text keeps the full path, while the levels show the file name alone. inner is an
    // upvalue of outer and so has a name; outer is called from native code and has none, hence
    // nil.
    EXPECT_EQ(reports[0].message,
              "fixtures/deep/raise.lua:2: bad input\n"
              "====================\n\n"
              "[C][global][-1][error]@[C]\n"
              "[Lua][upvalue][2][inner]@raise.lua\n"
              "[Lua][nil][5][nil]@raise.lua\n");
}

TEST_F(BridgeTest, TracebackKeepsSourcesThatAreNotFiles) {
    // Only file sources ("@...") are cut after their last '/'.
    struct Case {
        const char* chunkName;
        const char* level;
    };
    const std::string code = "function failing() local t = nil; return t['ui/x'] end";
    const Case cases[] = {
        {"=console/input", "[Lua][nil][1][nil]@console/input\n"},
        {"local path = 'ui/panel'", "[Lua][nil][1][nil]@[string \"local path = 'ui/panel'\"]\n"},
        {"@scripts/ui/panel.lua", "[Lua][nil][1][nil]@panel.lua\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunkName);
        reports.clear();
        ASSERT_EQ(luaL_loadbuffer(L(), code.data(), code.size(), c.chunkName), 0);
        ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0);
        EXPECT_EQ(bridge->executeGlobalFunctionWithString("failing", ""), 0);
        ASSERT_EQ(reports.size(), 1u);
        const std::string& message = reports[0].message;
        // Compares only the end of the message, where the outermost level stands, because the
        // error text before it changes with the chunk name.
        EXPECT_EQ(message.substr(message.size() - std::strlen(c.level)), c.level) << message;
    }
}

TEST_F(BridgeTest, TracebackOfANonStringError) {
    // A table has no text to show, so the report opens with a placeholder that names its type.
    run("function throwsTable() error({code = 1}) end");
    bridge->executeGlobalFunctionWithString("throwsTable", "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message.rfind("(error object is a table value)\n====================\n\n", 0), 0u)
        << reports[0].message;
}

}  // namespace
}  // namespace bridgetest
