/*
 * Supplies script tests with small native classes whose live instances are counted, and with a
 * fixture that owns a script engine. SetUp() creates the engine, routes its errors into `reports`
 * and registers the bindings, so L() and the helpers work only between SetUp() and TearDown().
 * Tests run code through run() or errorOf() and look at the outcome through global() or
 * nativeOf().
 */
#pragma once
// Test-only bound classes and a fixture that captures script errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/script/Binding.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/bindings/GeometryBindings.h"

#include <memory>
#include <thread>

namespace scripttest {

class Probe : public engine::Ref {
public:
    // The default of 7 differs from the constructor's 0, so a script can tell a Probe made here
    // from a subclass object built with no value.
    static Probe* create(int value = 7) {
        Probe* p = new Probe(value);
        p->autorelease();
        return p;
    }
    explicit Probe(int value = 0) : m_value(value) { ++s_alive; }
    ~Probe() override { --s_alive; }
    CORVEL_SCRIPT_OBJECT("Probe", engine::Ref);

    int getValue() const { return m_value; }
    void setValue(int v) { m_value = v; }
    void adopt(Probe* other) { m_child = other; }

    // Raised by the constructor and lowered by the destructor, so a test can see whether native
    // objects were really freed.
    static int s_alive;
    // Class variables scripts see as Probe.<name>.
    static std::string s_prefix;
    static int s_limit;
    static float s_scale;
    static double s_ratio;
    static bool s_enabled;
    static const int s_version;

    int m_value;
    Probe* m_child = nullptr;
};

class SubProbe : public Probe {
public:
    static SubProbe* create() {
        auto* p = new SubProbe();
        p->autorelease();
        return p;
    }
    CORVEL_SCRIPT_OBJECT("SubProbe", Probe);
    int extra() const { return 42; }
};

}  // namespace scripttest

namespace scripttest {

void registerProbeBindings(lua_State* L);

class ScriptTest : public ::testing::Test {
protected:
    struct Report {
        std::string operation;
        int callSite;
        std::string message;
    };

    void SetUp() override {
        engine = std::make_unique<engine::ScriptEngine>();
        engine->setErrorReporter([this](const std::string& op, int site, const std::string& msg) {
            reports.push_back({op, site, msg});
        });
        engine::script::registerGeometryBindings(engine->getLuaState());
        registerProbeBindings(engine->getLuaState());
    }
    // Destroys the engine while `reports` still exists. The error callback writes to that vector,
    // which is declared after the engine and would otherwise be destroyed before it.
    void TearDown() override { engine.reset(); }

    lua_State* L() { return engine->getLuaState(); }

    // Runs `code`; expects success.
    void run(const std::string& code) {
        size_t before = reports.size();
        // ASSERT_EQ leaves only run(), not the calling test. The size comparison keeps an older
        // report from being shown as the reason for this failure.
        ASSERT_EQ(engine->executeString(code), 0) << (reports.size() > before ? reports.back().message : "");
    }
    // Runs `code` (chunk name "t") under pcall and returns the error text
    // ("" on success).
    std::string errorOf(const std::string& code) {
        lua_State* l = L();
        int top = lua_gettop(l);
        // The "load: " prefix tells a syntax error from one raised while running.
        if (luaL_loadbuffer(l, code.data(), code.size(), "=t") != 0) return "load: " + std::string(lua_tostring(l, -1));
        std::string result;
        // An error value that is neither string nor number has no text and is returned as "?".
        if (lua_pcall(l, 0, 0, 0) != 0) result = lua_tostring(l, -1) ? lua_tostring(l, -1) : "?";
        lua_settop(l, top);
        return result;
    }
    std::string global(const char* name) {
        lua_getglobal(L(), name);
        const char* s = lua_tostring(L(), -1);
        // Booleans, tables and other values without a text form come back as their type name, so
        // true and false both read "boolean".
        std::string v = s ? s : (lua_isnil(L(), -1) ? "nil" : lua_typename(L(), lua_type(L(), -1)));
        lua_pop(L(), 1);
        return v;
    }
    void fullGc() { lua_gc(L(), LUA_GCCOLLECT, 0); lua_gc(L(), LUA_GCCOLLECT, 0); }
    // The native object behind the global `name` (null when it is none).
    template <class T>
    T* nativeOf(const char* name) {
        lua_getglobal(L(), name);
        T* p = engine::script::nativePointer<T>(L(), -1);
        lua_pop(L(), 1);
        return p;
    }

    // Declared first and so destroyed last, after the engine.
    engine::AutoreleasePool pool;
    std::unique_ptr<engine::ScriptEngine> engine;
    std::vector<Report> reports;
};

}  // namespace scripttest
