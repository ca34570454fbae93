#pragma once
// The Lua script engine: one Lua 5.1 state on the rendering thread.
//
// It owns the state with the standard libraries and tolua's runtime, the
// engine handler registry (script functions under integer ids), the object
// table (one script value per native object), and the one place where
// script errors are caught and handed to the error reporter. Bindings and
// script modules are registered into the state by their own modules.
//
// Calling convention for native code: push the function (or use a handler
// id), push the arguments with the push helpers, then execute; the engine
// pops what it pushed and leaves the stack as it found it.

#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/script/HandlerRegistry.h"
#include "engine/script/ObjectTable.h"

namespace engine {

class Ref;

// Receives every script error: the operation that ran the script, a number
// naming the call site, and the error text. Until one is set, errors go to
// the engine log.
using ScriptErrorReporter =
    std::function<void(const std::string& operation, int callSite, const std::string& message)>;

class ScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine();

    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // The engine native code calls into (the first one made, or the one set).
    static ScriptEngine* current();
    static void setCurrent(ScriptEngine* engine);
    // The engine that owns `L`.
    static ScriptEngine* of(lua_State* L);

    lua_State* getLuaState() const { return m_state; }
    script::HandlerRegistry& handlers() { return *m_handlers; }
    script::ObjectTable& objects() { return *m_objects; }

    // ---- Errors --------------------------------------------------------
    void setErrorReporter(ScriptErrorReporter reporter) { m_reporter = std::move(reporter); }
    void reportError(const std::string& operation, int callSite, const std::string& message);
    // Observers see every error as well, whoever reports it (the desktop
    // runner's strict mode counts them).
    void addErrorObserver(ScriptErrorReporter observer) { m_observers.push_back(std::move(observer)); }

    // ---- Running code ----------------------------------------------------
    // Returns 0 on success, otherwise the Lua error code (the error is
    // reported).
    // The chunk is named after its code (`[string "x = 1..."]` in messages)
    // unless a name is given.
    int executeString(const std::string& code, const std::string& chunkName = std::string());
    int executeScriptFile(const std::string& path);
    // Calls the global `name` without arguments; returns its result as an
    // int (numbers truncated, true 1), 0 when it is missing or fails.
    int executeGlobalFunction(const std::string& name);

    // ---- Handlers ------------------------------------------------------
    // Keeps the function at `index`; returns its id (> 0) or 0.
    int registerHandler(int index);
    void releaseHandler(int handler);
    // Calls the handler with the `argumentCount` values on the stack top
    // (pushed after the call's arguments were prepared); returns the
    // function's result as an int (see executeGlobalFunction).
    int executeFunctionByHandler(int handler, int argumentCount);
    // The engine scheduler's entry for a scheduled script function.
    int executeSchedule(int handler, float dt);

    // ---- Protected calls -------------------------------------------------
    // Calls the function below its `argumentCount` arguments in protected
    // mode. On failure the error is reported with `operation` and
    // `callSite`, nothing is left on the stack and the Lua error code is
    // returned; on success `resultCount` results are left (LUA_MULTRET
    // allowed). `traceback` runs the traceback handler on the error.
    int callFunction(int argumentCount, int resultCount, const char* operation, int callSite,
                     bool traceback = false);
    // The message handler used for `traceback` calls (debug.traceback
    // style unless replaced).
    void setTracebackHandler(lua_CFunction handler);

    // ---- Pushing arguments ---------------------------------------------
    void pushInt(int value);
    void pushFloat(float value);
    void pushBoolean(bool value);
    void pushString(const char* text);
    void pushString(const std::string& text);
    void pushStringToLuaStack(const char* text) { pushString(text); }
    void pushNil();
    // One script value per object, typed `typeName` (or the object's own
    // script class when it is registered and derives from it).
    void pushObject(Ref* object, const char* typeName);
    // Pops values the caller pushed but did not use.
    void clean(int count);

    // Whether the caller is on the thread that made the engine.
    bool isOwnerThread() const { return std::this_thread::get_id() == m_ownerThread; }

private:
    int resultAsInt(int index);
    // Reports a failed protected call (error on the stack top, popped).
    void reportCallError(const char* operation, int callSite);

    lua_State* m_state = nullptr;
    std::unique_ptr<script::HandlerRegistry> m_handlers;
    std::unique_ptr<script::ObjectTable> m_objects;
    ScriptErrorReporter m_reporter;
    std::vector<ScriptErrorReporter> m_observers;
    int m_tracebackRef = LUA_NOREF;
    std::thread::id m_ownerThread;
};

}  // namespace engine
