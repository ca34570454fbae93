/*
 * Carries native calls into Lua and brings typed results back. attach ties a bridge to a script
 * engine's state through a registry userdata, and of and current find it again in a shared list
 * that the destructor prunes. A pair call starts with beginPairCall, pushes further arguments,
 * goes through call, reads the result from the top of the stack and then restores the height that
 * beginPairCall returned. Results must be read before that last step, which discards them.
 * Releases take a separate path through lua_cpcall, so that errors raised outside the script
 * function itself are contained too.
 */
#include "host/bridge/TvLuaEngine.h"

#include <tolua++.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Node.h"
#include "engine/script/Binding.h"
#include "engine/script/ScriptBox.h"
#include "engine/script/ScriptEngine.h"
#include "host/bridge/TvLuaReferences.h"
#include "host/bridge/TvLuaTraceback.h"

namespace tavrin {

namespace {

const char kCommonCall[] = "commonFuncCallForTolua";
const char kAnchorType[] = "tavrin.TvLuaEngine";

// Rendering thread only; usually one entry.
std::vector<std::pair<engine::ScriptEngine*, TvLuaEngine*>>& attachedEngines() {
    // Built on first use, so it does not depend on the initialization order of other static
    // objects.
    static std::vector<std::pair<engine::ScriptEngine*, TvLuaEngine*>> engines;
    return engines;
}

// Carries the arguments in and the result out, because lua_cpcall passes just one pointer to the
// function it runs.
struct ReleaseCall {
    const char* global;
    int reference;
    int result;
};

// Runs inside lua_cpcall: errors raised here end in the caller's report.
int releaseBody(lua_State* L) {
    auto* call = static_cast<ReleaseCall*>(lua_touserdata(L, 1));
    lua_getglobal(L, call->global);
    lua_pushinteger(L, call->reference);
    // The inner protected call is there so that the message can name the failing global; the error
    // is then raised again for lua_cpcall to catch.
    if (lua_pcall(L, 1, 1, 0) != 0) {
        const char* error = lua_tostring(L, -1);
        return luaL_error(L, "error running function `%s': %s", call->global,
                          error ? error : "(error object is not a string)");
    }
    // lua_isnumber also accepts a string that converts to a number, so "7" passes and gives 7.
    if (!lua_isnumber(L, -1)) return luaL_error(L, "function `%s' must return a number", call->global);
    call->result = static_cast<int>(lua_tonumber(L, -1));
    return 0;
}

// Copies the userdata on the top into *out if tolua knows it as typeName. On false *out is
// untouched and nothing is reported, so callers choose the fallback.
template <class V>
bool valueOnTop(lua_State* L, const char* typeName, V* out) {
    tolua_Error err;
    std::memset(&err, 0, sizeof err);
    // tolua's checks push onto the stack: they need an absolute index.
    const int top = lua_gettop(L);
    // The raw type test comes first, so nil, tables and light userdata are turned away before
    // tolua looks at them.
    if (lua_type(L, top) != LUA_TUSERDATA || !tolua_isusertype(L, top, typeName, 0, &err)) return false;
    auto* value = static_cast<V*>(tolua_tousertype(L, top, nullptr));
    if (!value) return false;
    *out = *value;
    return true;
}

}  // namespace

// The state is read once and kept, so the bridge stays tied to the state the engine had when it
// was attached.
TvLuaEngine::TvLuaEngine(engine::ScriptEngine& engine) : m_engine(engine), m_state(engine.getLuaState()) {}

TvLuaEngine::~TvLuaEngine() {
    auto& engines = attachedEngines();
    // Without this, of and current would go on handing out a pointer to a deleted bridge.
    engines.erase(std::remove_if(engines.begin(), engines.end(), [this](const auto& e) { return e.second == this; }),
                  engines.end());
}

TvLuaEngine* TvLuaEngine::attach(engine::ScriptEngine& engine) {
    // A repeated attach returns the same bridge and leaves the state and the traceback handler as
    // they are.
    if (TvLuaEngine* existing = of(engine)) return existing;
    auto* bridge = new TvLuaEngine(engine);
    lua_State* L = engine.getLuaState();
    // The state owns the bridge: it goes when the state is closed.
    auto** anchor = static_cast<TvLuaEngine**>(lua_newuserdata(L, sizeof(TvLuaEngine*)));
    *anchor = bridge;
    // The metatable is left on the stack whether or not it was just created, so lua_setmetatable
    // below finds it in both cases.
    if (luaL_newmetatable(L, kAnchorType)) {
        lua_pushcfunction(L, &TvLuaEngine::collect);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    // This replaces the metatable that luaL_newmetatable stored under the same key. The anchor
    // itself keeps the metatable alive, and the registry entry keeps the anchor from being
    // collected while the state is open.
    lua_setfield(L, LUA_REGISTRYINDEX, kAnchorType);
    attachedEngines().emplace_back(&engine, bridge);
    engine.setTracebackHandler(&pcall_callback_err_fun);
    return bridge;
}

int TvLuaEngine::collect(lua_State* L) {
    auto** anchor = static_cast<TvLuaEngine**>(lua_touserdata(L, 1));
    // Deleting the bridge also takes it off the attached list through its destructor.
    delete *anchor;
    *anchor = nullptr;
    return 0;
}

TvLuaEngine* TvLuaEngine::of(engine::ScriptEngine& engine) {
    for (const auto& e : attachedEngines()) {
        // Engines are matched by address, not by their Lua state.
        if (e.first == &engine) return e.second;
    }
    return nullptr;
}

TvLuaEngine* TvLuaEngine::current() {
    engine::ScriptEngine* engine = engine::ScriptEngine::current();
    return engine ? of(*engine) : nullptr;
}

void TvLuaEngine::log_lua_error_message(const std::string& functionName, int callSiteNumber,
                                        const std::string& message) {
    m_engine.reportError(functionName, callSiteNumber, message);
}

// ---- Releasing -------------------------------------------------------------

int TvLuaEngine::releaseCall(const char* global, int reference, const char* operation) {
    ReleaseCall call{global, reference, 0};
    const int top = lua_gettop(m_state);
    // lua_cpcall covers everything releaseBody does, including a global lookup that raises an
    // error. On failure it leaves one error value on the stack.
    if (lua_cpcall(m_state, &releaseBody, &call) != 0) {
        const char* error = lua_tostring(m_state, -1);
        // The text is copied before lua_settop, because the pointer is good only while the value
        // is on the stack.
        std::string message = error ? error : "(error object is not a string)";
        lua_settop(m_state, top);
        log_lua_error_message(operation, kCallFailed, message);
        return 0;
    }
    lua_settop(m_state, top);
    return call.result;
}

int TvLuaEngine::unRegisterTvFunction(int handler) {
    // The no-target value stands for no reference, so the script registry is not asked to release
    // it.
    if (handler == kTvLuaNoTarget) return 0;
    return releaseCall("unRegisterTvLuaFunction", handler, "unRegisterTvFunction");
}

int TvLuaEngine::unRegisterTvFunctionTarget(int target) {
    if (target == kTvLuaNoTarget) return 0;
    return releaseCall("unRegisterTvLuaFunctionTarget", target, "unRegisterTvFunctionTarget");
}

int TvLuaEngine::unRegisterLuaEvent(int eventRef) {
    // Unlike the two releases above, no value is filtered out: whatever reference comes in is
    // passed to the script.
    return releaseCall("unRegisterTvLuaEvent", eventRef, "unRegisterLuaEvent");
}

// ---- Call helpers ------------------------------------------------------------

int TvLuaEngine::beginPairCall(const char* global, int target, int func) {
    // The height is taken before the first push, so restoring it removes the function, all
    // arguments and the result together.
    const int top = lua_gettop(m_state);
    // The global is not checked here. If it is missing, nil is pushed and the protected call
    // fails, which is reported like any other failed call.
    lua_getglobal(m_state, global);
    lua_pushinteger(m_state, target);
    lua_pushinteger(m_state, func);
    return top;
}

bool TvLuaEngine::call(int argumentCount, const char* operation, bool traceback) {
    // One result is requested, so after success the top is always the result; a function that
    // returns nothing leaves nil there.
    return m_engine.callFunction(argumentCount, 1, operation, kCallFailed, traceback) == 0;
}

void TvLuaEngine::reportWrongType(const char* operation, const char* global, const char* expected) {
    // Reads the type of the value at the top, so this must run before the stack is restored. The
    // expected text brings its own article, as in "a number" or "a string or nil".
    std::string message = std::string("function `") + global + "' returned a " + luaL_typename(m_state, -1) +
                          " value where " + expected + " was expected";
    log_lua_error_message(operation, kWrongResultType, message);
}

int TvLuaEngine::numberResultCall(int top, int argumentCount, const char* operation, const char* global,
                                  bool traceback) {
    int result = 0;
    if (call(argumentCount, operation, traceback)) {
        // Only the type counts, not the value: a script that returns 0 still gives 1 here.
        if (lua_isnumber(m_state, -1)) result = 1;
        else reportWrongType(operation, global, "a number");
    }
    lua_settop(m_state, top);
    return result;
}

// Gives null for anything that is not a boxed object with a pointer, without a report. The
// object's class is not checked, so the caller gets a plain engine::Ref.
engine::Ref* TvLuaEngine::objectOnTop() const {
    engine::script::ScriptBox* box = engine::script::toScriptBox(m_state, -1);
    if (!box || box->kind != engine::script::ScriptBox::kObject || !box->pointer) return nullptr;
    return static_cast<engine::Ref*>(box->pointer);
}

// ---- Pair calls ----------------------------------------------------------------

int TvLuaEngine::executeTvLuaActionFunc(int target, int func) {
    const int top = beginPairCall(kCommonCall, target, func);
    // The count includes the target and function references: 2 with no further argument, 3 with
    // one, 4 with two. It has to match the pushes exactly.
    return numberResultCall(top, 2, "executeTvLuaActionFunc", kCommonCall, false);
}

int TvLuaEngine::executeTvLuaActionFuncWithString(int target, int func, const char* text) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushString(text);
    return numberResultCall(top, 3, "executeTvLuaActionFuncWithString", kCommonCall, false);
}

int TvLuaEngine::executeTvLuaActionFuncWithNumber(int target, int func, float x) {
    const int top = beginPairCall(kCommonCall, target, func);
    lua_pushnumber(m_state, x);
    return numberResultCall(top, 3, "executeTvLuaActionFuncWithNumber", kCommonCall, false);
}

int TvLuaEngine::executeTvLuaActionFuncWithNumberAndString(int target, int func, float x, const char* text) {
    const int top = beginPairCall(kCommonCall, target, func);
    // Push order is argument order: the script sees the number third and the text fourth.
    lua_pushnumber(m_state, x);
    m_engine.pushString(text);
    return numberResultCall(top, 4, "executeTvLuaActionFuncWithNumberAndString", kCommonCall, false);
}

int TvLuaEngine::executeTvMovieclipCallback(int target, int func, engine::Ref* clip) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushObject(clip, "TvMovieClip");
    return numberResultCall(top, 3, "executeTvMovieclipCallback", kCommonCall, false);
}

int TvLuaEngine::executeTvAccelerationCallback(int target, int func, engine::Ref* sample) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushObject(sample, "TvAcceleration");
    return numberResultCall(top, 3, "executeTvAccelerationCallback", kCommonCall, false);
}

int TvLuaEngine::executeNodeCallback(int target, int func, engine::Node* node, float x) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushObject(node, "Node");
    lua_pushnumber(m_state, x);
    return numberResultCall(top, 4, "executeNodeCallback", kCommonCall, false);
}

int TvLuaEngine::executeTvScrollerElementCallback(int target, int func, int index, engine::Ref* scroller) {
    const int top = beginPairCall(kCommonCall, target, func);
    // The index goes to the script unchanged, with no shift to Lua's counting from 1.
    lua_pushinteger(m_state, index);
    m_engine.pushObject(scroller, "TvScrollerWithDelayInit");
    return numberResultCall(top, 4, "executeTvScrollerElementCallback", kCommonCall, false);
}

int TvLuaEngine::executeTvNumToStrFunction(int target, int func, float x, std::string* out) {
    const int top = beginPairCall("tvNumToStrConvertFunc", target, func);
    lua_pushnumber(m_state, x);
    int result = 0;
    // The strict type test refuses numbers, which lua_tolstring would otherwise convert. A result
    // of another type gives 0 without a report and leaves *out alone.
    if (call(3, "executeTvNumToStrFunction", false) && lua_type(m_state, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(m_state, -1, &length);
        // Assigning with the length keeps zero bytes inside the string. A null out is allowed, and
        // the result is still 1.
        if (out) out->assign(text, length);
        result = 1;
    }
    lua_settop(m_state, top);
    return result;
}

int TvLuaEngine::executeTvFunctionWithTvEvent(int target, int func, engine::Ref* event, const char* typeName) {
    const char* global = "dispatchTvLuaFunctionTvEvent";
    const int top = beginPairCall(global, target, func);
    m_engine.pushObject(event, typeName ? typeName : "TvEvent");
    int result = 0;
    if (call(3, "executeTvFunctionWithTvEvent", true)) {
        // The script's own number is returned here, not the 1/0 of the shapes above, so 0 can be
        // an answer as well as a failure.
        if (lua_isnumber(m_state, -1)) result = engine::script::numberTo<int>(lua_tonumber(m_state, -1));
        else reportWrongType("executeTvFunctionWithTvEvent", global, "a number");
    }
    lua_settop(m_state, top);
    return result;
}

int TvLuaEngine::executeTvFunctionWithLuaEvent(int target, int func, int eventRef) {
    const int top = beginPairCall("dispatchTvLuaFunctionLuaEvent", target, func);
    lua_pushinteger(m_state, eventRef);
    int result = 0;
    // A result that is not a number gives 0 silently, whereas the TvEvent call above reports it.
    if (call(3, "executeTvFunctionWithLuaEvent", true) && lua_isnumber(m_state, -1))
        result = engine::script::numberTo<int>(lua_tonumber(m_state, -1));
    lua_settop(m_state, top);
    return result;
}

// ---- Calls without a pair -------------------------------------------------------

int TvLuaEngine::executeGlobalFunctionWithString(const char* name, const char* text) {
    const int top = lua_gettop(m_state);
    lua_getglobal(m_state, name ? name : "");
    // Anything but a real function is turned away before the call, even a table with a __call
    // metamethod. This goes to the log and not to the error reporter.
    if (!lua_isfunction(m_state, -1)) {
        engine::log("[LUA] executeGlobalFunctionWithString: '%s' is not a script function", name ? name : "");
        lua_settop(m_state, top);
        return 0;
    }
    m_engine.pushString(text);
    int result = 0;
    if (call(1, "executeGlobalFunctionWithString", true) && lua_isnumber(m_state, -1))
        result = engine::script::numberTo<int>(lua_tonumber(m_state, -1));
    lua_settop(m_state, top);
    return result;
}

int TvLuaEngine::executeFunctionByHandler(int handler, int argumentCount) {
    // The arguments must already lie on this engine's stack, and argumentCount must match them;
    // the bridge does not restore the height here.
    return m_engine.executeFunctionByHandler(handler, argumentCount);
}

// The text stays on the stack, so the caller has to use it up as an argument or remove it.
void TvLuaEngine::pushStringToLuaStack(const char* text) { m_engine.pushString(text); }

int TvLuaEngine::executeGetRealFullPathByKeyName(const char* key, std::string* out) {
    const char* global = "tvGetRealFullPathByKeyName";
    const int top = lua_gettop(m_state);
    lua_getglobal(m_state, global);
    m_engine.pushString(key);
    int result = 0;
    if (call(1, "executeGetRealFullPathByKeyName", false)) {
        const int type = lua_type(m_state, -1);
        // A string is the path and nil is an accepted answer for having none: it gives 0 without a
        // report. Other types are reported and also give 0.
        if (type == LUA_TSTRING) {
            size_t length = 0;
            const char* text = lua_tolstring(m_state, -1, &length);
            if (out) out->assign(text, length);
            result = 1;
        } else if (type != LUA_TNIL) {
            reportWrongType("executeGetRealFullPathByKeyName", global, "a string or nil");
        }
    }
    lua_settop(m_state, top);
    return result;
}

int TvLuaEngine::executeLuaFuncsApplicationEnterBackground() {
    const int top = lua_gettop(m_state);
    // No results are requested, so whatever the script returns is dropped and only the call status
    // decides between 1 and 0.
    lua_getglobal(m_state, "calledWhenApplicationDidEnterBackground");
    const int status =
        m_engine.callFunction(0, 0, "executeLuaFuncsApplicationEnterBackground", kCallFailed, false);
    lua_settop(m_state, top);
    return status == 0 ? 1 : 0;
}

bool TvLuaEngine::executeLuaFuncsApplicationBecomeActive() {
    const int top = lua_gettop(m_state);
    lua_getglobal(m_state, "calledWhenApplicationDidBecomeActive");
    const int status = m_engine.callFunction(0, 0, "executeLuaFuncsApplicationBecomeActive", kCallFailed, false);
    lua_settop(m_state, top);
    return status == 0;
}

// ---- Table view and view port ----------------------------------------------------

int TvLuaEngine::executeTableViewNumberOfCellsCallback(int target, int func, engine::Ref* table) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushObject(table, "TvTableView");
    int result = 0;
    // A wrong result type gives 0 without a report, so the caller cannot tell it from a table with
    // no cells.
    if (call(3, "executeTableViewNumberOfCellsCallback", false) && lua_isnumber(m_state, -1))
        result = engine::script::numberTo<int>(lua_tonumber(m_state, -1));
    lua_settop(m_state, top);
    return result;
}

engine::Size TvLuaEngine::executeTableCellSizeCallback(int target, int func, engine::Ref* table, int index) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushObject(table, "TvTableView");
    lua_pushinteger(m_state, index);
    engine::Size size;
    // A failed call keeps the default size built above; a result that is not a Size is replaced by
    // the default without a report.
    if (call(4, "executeTableCellSizeCallback", false) && !valueOnTop(m_state, "Size", &size)) size = engine::Size();
    lua_settop(m_state, top);
    return size;
}

engine::Ref* TvLuaEngine::executeTableCellCallback(int target, int func, engine::Ref* table, int index,
                                                   engine::Ref* cell) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushObject(table, "TvTableView");
    lua_pushinteger(m_state, index);
    // Target, function, table and index make 4. A cell makes it 5; without one the script receives
    // four arguments rather than a trailing nil.
    int argumentCount = 4;
    if (cell) {
        m_engine.pushObject(cell, "TvTableViewCell");
        ++argumentCount;
    }
    engine::Ref* result = nullptr;
    if (call(argumentCount, "executeTableCellCallback", true)) result = objectOnTop();
    // This drops the stack's hold on the cell, so a caller that keeps the pointer must retain it.
    lua_settop(m_state, top);
    return result;
}

engine::Point TvLuaEngine::executeViewPortCallback(int target, int func, float x, float y) {
    const int top = beginPairCall(kCommonCall, target, func);
    lua_pushnumber(m_state, x);
    lua_pushnumber(m_state, y);
    engine::Point point;
    // Unlike the cell size, a result that is not a Point is reported, and the default point is
    // returned.
    if (call(4, "executeViewPortCallback", true) && !valueOnTop(m_state, "Point", &point)) {
        point = engine::Point();
        reportWrongType("executeViewPortCallback", kCommonCall, "a Point");
    }
    lua_settop(m_state, top);
    return point;
}

engine::Ref* TvLuaEngine::executeTestLuaReturn(int target, int func) {
    const int top = beginPairCall(kCommonCall, target, func);
    engine::Ref* result = nullptr;
    if (call(2, "executeTestLuaReturn", false)) result = objectOnTop();
    lua_settop(m_state, top);
    return result;
}

int TvLuaEngine::executeFuncWithWithString(int target, int func, const char* text) {
    const int top = beginPairCall(kCommonCall, target, func);
    m_engine.pushString(text);
    // The outcome is not used: a failed call is reported by call, and the method returns 0 either
    // way.
    call(3, "executeFuncWithWithString", true);
    lua_settop(m_state, top);
    return 0;
}

}  // namespace tavrin
