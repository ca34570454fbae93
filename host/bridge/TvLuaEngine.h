#pragma once
// The framework's side of the script engine: releasing pair references and
// every fixed shape in which native code calls the game's scripts.
//
// One TvLuaEngine is attached to a script engine (attach) and lives as long
// as its Lua state. Native code reaches it through current(), the one
// attached to engine::ScriptEngine::current(); it is null while no state is
// open (or while it is being closed), and callers then skip the call.
//
// Every call pushes a fixed Lua global, then the target and function
// references as integers, then the arguments, and calls it in protected
// mode with one result. A failed call, and for most shapes a result of the
// wrong type, is handed to the script error reporter with the operation's
// name and a call-site number (1: the call failed, 2: wrong result type);
// the failure result is returned. The Lua stack is left at its height
// before the call.

#include <lua.hpp>

#include <string>

#include "engine/math/Geometry.h"

namespace engine {
class Node;
class Ref;
class ScriptEngine;
}  // namespace engine

namespace tavrin {

class TvLuaEngine {
public:
    // Call-site numbers passed to the error reporter.
    enum CallSite { kCallFailed = 1, kWrongResultType = 2 };

    // The bridge of `engine`, created on the first call; it also installs
    // the bridge's traceback handler on the engine.
    static TvLuaEngine* attach(engine::ScriptEngine& engine);
    // The bridge of `engine`, or null when none was attached.
    static TvLuaEngine* of(engine::ScriptEngine& engine);
    // The bridge of the current script engine, or null.
    static TvLuaEngine* current();

    virtual ~TvLuaEngine();
    TvLuaEngine(const TvLuaEngine&) = delete;
    TvLuaEngine& operator=(const TvLuaEngine&) = delete;

    engine::ScriptEngine& scriptEngine() const { return m_engine; }
    lua_State* getLuaState() const { return m_state; }

    // ---- Releasing references -------------------------------------------
    // Each calls the script registry's release global and returns its
    // number. These run from destructors and autorelease pool drains, so a
    // failing registry function is always contained: reported, 0 returned.
    virtual int unRegisterTvFunction(int handler);           // not for 1000
    virtual int unRegisterTvFunctionTarget(int target);      // not for 1000
    virtual int unRegisterLuaEvent(int eventRef);

    // ---- Calls -------------------------------------------------------------
    // Declared in the engine's slot order. Pair calls go through
    // commonFuncCallForTolua unless another global is named; "1/0" means 1
    // when the script returned a number, else 0.
    virtual int executeTvLuaActionFunc(int target, int func);  // 1/0
    virtual int executeTvLuaActionFuncWithString(int target, int func, const char* text);
    virtual int executeTvLuaActionFuncWithNumber(int target, int func, float x);
    virtual int executeTvLuaActionFuncWithNumberAndString(int target, int func, float x, const char* text);
    virtual int executeTvMovieclipCallback(int target, int func, engine::Ref* clip);
    virtual int executeTvAccelerationCallback(int target, int func, engine::Ref* sample);
    virtual int executeNodeCallback(int target, int func, engine::Node* node, float x);
    // The global `name` with one text (no pair); its number, 0 when it is
    // not a function or returns something else.
    virtual int executeGlobalFunctionWithString(const char* name, const char* text);
    // tvNumToStrConvertFunc: 1 and *out = the string, or 0.
    virtual int executeTvNumToStrFunction(int target, int func, float x, std::string* out);
    virtual int executeTvScrollerElementCallback(int target, int func, int index, engine::Ref* scroller);
    // dispatchTvLuaFunctionTvEvent, the event pushed as `typeName`.
    virtual int executeTvFunctionWithTvEvent(int target, int func, engine::Ref* event, const char* typeName);
    // dispatchTvLuaFunctionLuaEvent with the script's own event table.
    virtual int executeTvFunctionWithLuaEvent(int target, int func, int eventRef);
    // Engine handler with the arguments already pushed.
    virtual int executeFunctionByHandler(int handler, int argumentCount);
    virtual int executeLuaFuncsApplicationEnterBackground();
    virtual void pushStringToLuaStack(const char* text);
    // tvGetRealFullPathByKeyName: 1 and *out = the path, 0 otherwise.
    virtual int executeGetRealFullPathByKeyName(const char* key, std::string* out);
    virtual int executeTableViewNumberOfCellsCallback(int target, int func, engine::Ref* table);
    virtual engine::Size executeTableCellSizeCallback(int target, int func, engine::Ref* table, int index);
    // `cell` is pushed only when it is not null. Returns the script's cell
    // (not retained), or null.
    virtual engine::Ref* executeTableCellCallback(int target, int func, engine::Ref* table, int index,
                                                  engine::Ref* cell);
    virtual engine::Point executeViewPortCallback(int target, int func, float x, float y);
    virtual bool executeLuaFuncsApplicationBecomeActive();
    virtual engine::Ref* executeTestLuaReturn(int target, int func);
    virtual int executeFuncWithWithString(int target, int func, const char* text);

    // The script error reporter (see host/errors).
    void log_lua_error_message(const std::string& functionName, int callSiteNumber, const std::string& message);

private:
    explicit TvLuaEngine(engine::ScriptEngine& engine);
    static int collect(lua_State* L);

    // Pushes `global`, target and function. Returns the stack height
    // before the push (restore it with lua_settop).
    int beginPairCall(const char* global, int target, int func);
    // Protected call of what beginPairCall and the arguments pushed;
    // reports a failure. True on success with one result on the top.
    bool call(int argumentCount, const char* operation, bool traceback);
    // Reports a wrong result type for `operation` (result on the top).
    void reportWrongType(const char* operation, const char* global, const char* expected);
    // 1/0 shape: a number came back; anything else is reported.
    int numberResultCall(int top, int argumentCount, const char* operation, const char* global, bool traceback);
    int releaseCall(const char* global, int reference, const char* operation);
    engine::Ref* objectOnTop() const;

    engine::ScriptEngine& m_engine;
    lua_State* m_state;
};

}  // namespace tavrin
