#pragma once
// A script state set up the way the game gets it, with the reference bridge
// file loaded. Every script error it reports is kept in `errors`; a test
// that leaves any fails.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/script/ScriptEngine.h"

namespace apptest {

class ScriptStateFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    lua_State* L() const { return scripts->getLuaState(); }
    void run(const std::string& code);
    // The value of `expression` as text.
    std::string eval(const std::string& expression);
    // Runs `code` and gives the first value it returns as text.
    std::string evalChunk(const std::string& code);

    std::unique_ptr<engine::ScriptEngine> scripts;
    std::vector<std::string> errors;
};

}  // namespace apptest
