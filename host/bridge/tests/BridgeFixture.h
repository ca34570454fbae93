#pragma once
// A script engine with the call bridge attached, the reference TvBridge.lua
// loaded and every script error captured.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptType.h"
#include "host/bridge/TvLuaEngine.h"

namespace bridgetest {

struct Report {
    std::string operation;
    int callSite;
    std::string message;
};

// Stands in for the framework's bound classes (pushed under their names).
class FakeObject : public engine::Ref {
public:
    static FakeObject* create(int tag) {
        auto* o = new FakeObject(tag);
        o->autorelease();
        return o;
    }
    explicit FakeObject(int tag) : m_tag(tag) {}
    int tag() const { return m_tag; }
    CORVEL_SCRIPT_OBJECT("FakeObject", engine::Ref);
    int m_tag;
};

// The folder holding the reference script-side bridge (bootstrap/TvBridge.lua)
// that games copy into their own script tree.
std::string referenceScriptRoot();

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    lua_State* L() const { return engine->getLuaState(); }
    // Runs code that must succeed.
    void run(const std::string& code);
    // The value of a Lua expression as text (tostring).
    std::string eval(const std::string& expression);
    double number(const std::string& expression);
    // Registers the function the expression gives; returns its reference.
    int registerFunction(const std::string& expression);
    // Counts the script registry's release calls in releaseCalls.
    void countReleaseCalls();
    void drainPool();

    std::unique_ptr<engine::ScriptEngine> engine;
    tavrin::TvLuaEngine* bridge = nullptr;
    std::vector<Report> reports;
};

}  // namespace bridgetest

