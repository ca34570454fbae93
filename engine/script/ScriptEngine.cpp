/*
 * Runs Lua code for the engine and turns every failed load or call made here into a report instead
 * of letting it escape. The constructor opens the state and stores the engine pointer in the
 * registry, where of() finds it again. Strings, files and global functions run through
 * callFunction; executeFunctionByHandler does its own protected call for stored handlers. Both
 * pass failures to reportCallError, which pops the error and hands its text to reportError. The
 * execute methods restore the stack height they started from, and executeFunctionByHandler also
 * consumes its arguments.
 */
#include "engine/script/ScriptEngine.h"

#include <tolua++.h>

#include <atomic>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/script/Binding.h"
#include "engine/script/ObjectBindings.h"

namespace engine {

namespace {
// The first engine constructed claims this slot, and later ones leave it alone unless setCurrent
// is called.
std::atomic<ScriptEngine*> g_current{nullptr};
const char kEngineKey[] = "corvel.scriptEngine";

// Scripts are small; anything beyond this is not a script.
constexpr uint64_t kScriptFileLimit = 64ull * 1024 * 1024;

// debug.traceback(message, 2), or the message alone when the debug
// library is gone.
int defaultTraceback(lua_State* L) {
    // An error object that is neither a string nor a number is returned unchanged. In the
    // fallbacks below, the pops bring the original message back to the top, because the handler's
    // return value is whatever lies there.
    if (!lua_isstring(L, 1)) return 1;
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushvalue(L, 1);
    // Level 1 would be this handler itself; level 2 starts the trace at its caller.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}
}  // namespace

ScriptEngine::ScriptEngine() : m_ownerThread(std::this_thread::get_id()) {
    m_state = luaL_newstate();
    luaL_openlibs(m_state);
    tolua_open(m_state);
    // Stored before the handler registry, the object table and the bindings are made, so of()
    // already works while they set themselves up.
    lua_pushlightuserdata(m_state, this);
    lua_setfield(m_state, LUA_REGISTRYINDEX, kEngineKey);
    m_handlers = std::make_unique<script::HandlerRegistry>(m_state);
    m_objects = std::make_unique<script::ObjectTable>(m_state);
    script::registerObjectBindings(m_state);
    setTracebackHandler(&defaultTraceback);
    ScriptEngine* expected = nullptr;
    g_current.compare_exchange_strong(expected, this);
}

ScriptEngine::~ScriptEngine() {
    ScriptEngine* self = this;
    // Clears the slot only if it still names this engine. Afterwards current() is null until
    // setCurrent is called or another engine is constructed.
    g_current.compare_exchange_strong(self, nullptr);
    // Collecting the state releases every object the scripts own.
    lua_close(m_state);
    m_state = nullptr;
    // Must come after lua_close: closing runs the __gc of the remaining values, and for bound
    // objects that is ObjectTable::collect, which needs the table alive.
    m_objects.reset();
    m_handlers.reset();
}

// Null restores the default handler. The old reference is released first so that its registry slot
// can be reused; on the constructor's call there is none yet.
void ScriptEngine::setTracebackHandler(lua_CFunction handler) {
    if (m_tracebackRef != LUA_NOREF) luaL_unref(m_state, LUA_REGISTRYINDEX, m_tracebackRef);
    lua_pushcfunction(m_state, handler ? handler : &defaultTraceback);
    m_tracebackRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

ScriptEngine* ScriptEngine::current() { return g_current.load(); }
void ScriptEngine::setCurrent(ScriptEngine* engine) { g_current.store(engine); }

// Gives null for a state in which no engine stored its pointer.
ScriptEngine* ScriptEngine::of(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kEngineKey);
    auto* engine = static_cast<ScriptEngine*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return engine;
}

// Observers run first and in every case; the log is used only when no reporter is set.
void ScriptEngine::reportError(const std::string& operation, int callSite, const std::string& message) {
    for (const auto& observer : m_observers) observer(operation, callSite, message);
    if (m_reporter) {
        m_reporter(operation, callSite, message);
        return;
    }
    log("[LUA ERROR] %s (%d): %s", operation.c_str(), callSite, message.c_str());
}

int ScriptEngine::callFunction(int argumentCount, int resultCount, const char* operation, int callSite,
                               bool traceback) {
    lua_State* L = m_state;
    // With 5 values on the stack and 2 arguments, the function is at 3. The traceback handler is
    // inserted there and the function moves up to 4, so the handler sits below everything
    // lua_pcall pops.
    const int functionIndex = lua_gettop(L) - argumentCount;
    int handlerIndex = 0;
    if (traceback) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_tracebackRef);
        lua_insert(L, functionIndex);
        handlerIndex = functionIndex;
    }
    const int status = lua_pcall(L, argumentCount, resultCount, handlerIndex);
    // Results or the error object lie above the handler, so removing it by index works for any
    // result count and leaves the error on top for reportCallError.
    if (traceback) lua_remove(L, handlerIndex);
    if (status != 0) reportCallError(operation, callSite);
    return status;
}

void ScriptEngine::reportCallError(const char* operation, int callSite) {
    const char* text = lua_tostring(m_state, -1);
    // Copied before the pop, since Lua may collect the string once it is off the stack.
    // lua_tostring gives null for error objects such as tables or nil.
    std::string message = text ? text : "(error object is not a string)";
    lua_pop(m_state, 1);
    reportError(operation, callSite, message);
}

int ScriptEngine::executeString(const std::string& code, const std::string& chunkName) {
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    const std::string& name = chunkName.empty() ? code : chunkName;
    int status = luaL_loadbuffer(L, code.data(), code.size(), name.c_str());
    // Load errors are reported here under call site 1; errors while running are reported inside
    // callFunction under call site 2, so a failure is not reported twice.
    if (status != 0) {
        const char* text = lua_tostring(L, -1);
        reportError("executeString", 1, text ? text : "load failed");
        lua_settop(L, top);
        return status;
    }
    status = callFunction(0, 0, "executeString", 2, true);
    lua_settop(L, top);
    return status;
}

int ScriptEngine::executeScriptFile(const std::string& path) {
    FileReadError error = FileReadError::None;
    auto data = FileUtils::getInstance().getFileData(path, kScriptFileLimit, &error);
    if (!data) {
        reportError("executeScriptFile", 1,
                    "cannot read script file '" + path + "': " + fileReadErrorName(error));
        // Nothing has been pushed yet, so there is no stack to restore.
        return LUA_ERRFILE;
    }
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    // The leading @ marks the chunk name as a file name, so Lua's messages show the path and line
    // rather than a quoted piece of source.
    const std::string chunkName = "@" + path;
    int status = luaL_loadbuffer(L, reinterpret_cast<const char*>(data->data()), data->size(), chunkName.c_str());
    if (status != 0) {
        const char* text = lua_tostring(L, -1);
        reportError("executeScriptFile", 2, text ? text : "load failed");
        lua_settop(L, top);
        return status;
    }
    status = callFunction(0, 0, "executeScriptFile", 3, true);
    lua_settop(L, top);
    return status;
}

// Strings count when Lua can read them as numbers: "12" gives 12, "abc" gives 0. Nil, tables and
// other types give 0 too.
int ScriptEngine::resultAsInt(int index) {
    lua_State* L = m_state;
    switch (lua_type(L, index)) {
        case LUA_TNUMBER: return script::numberTo<int>(lua_tonumber(L, index));
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? 1 : 0;
        case LUA_TSTRING: return lua_isnumber(L, index) ? script::numberTo<int>(lua_tonumber(L, index)) : 0;
        default: return 0;
    }
}

int ScriptEngine::executeGlobalFunction(const std::string& name) {
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    lua_getglobal(L, name.c_str());
    if (!lua_isfunction(L, -1)) {
        reportError("executeGlobalFunction", 1, "name '" + name + "' does not represent a Lua function");
        lua_settop(L, top);
        // A return of 0 is ambiguous: the function may be missing, may have failed or may have
        // returned 0. Only the error report tells these apart.
        return 0;
    }
    int result = 0;
    if (callFunction(0, 1, "executeGlobalFunction", 2, true) == 0) result = resultAsInt(-1);
    lua_settop(L, top);
    return result;
}

int ScriptEngine::registerHandler(int index) { return m_handlers->add(index); }

void ScriptEngine::releaseHandler(int handler) { m_handlers->remove(handler); }

// The hot path of every native-to-script call: the same as callFunction
// with the traceback handler, with the handler and the function put under
// the arguments in one go.
int ScriptEngine::executeFunctionByHandler(int handler, int argumentCount) {
    lua_State* L = m_state;
    int top = lua_gettop(L) - argumentCount;  // the height before the arguments
    // A caller may claim more arguments than the stack holds. With 3 claimed and 1 present, top is
    // -2, so argumentCount becomes 1 and top becomes 0.
    if (top < 0) {
        argumentCount += top;
        top = 0;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_tracebackRef);
    if (!m_handlers->push(handler) || !lua_isfunction(L, -1)) {
        // Drops the arguments as well, so the caller has nothing to clean up when the handler is
        // unknown.
        lua_settop(L, top);
        reportError("executeFunctionByHandler", 1,
                    "function refid '" + std::to_string(handler) + "' does not reference a Lua function");
        return 0;
    }
    // With 2 arguments above a height of 3, the handler is at 6 and the function at 7. The first
    // insert puts the function at 4 and the second puts the handler there, giving handler 4,
    // function 5, arguments 6 and 7.
    lua_insert(L, top + 1);  // function under the arguments
    lua_insert(L, top + 1);  // traceback handler under the function
    int result = 0;
    if (lua_pcall(L, argumentCount, 1, top + 1) == 0) result = resultAsInt(-1);
    else reportCallError("executeFunctionByHandler", 2);
    // Removes the traceback handler along with the result; on failure the error object has already
    // been popped.
    lua_settop(L, top);
    return result;
}

int ScriptEngine::executeSchedule(int handler, float dt) {
    pushFloat(dt);
    return executeFunctionByHandler(handler, 1);
}

void ScriptEngine::pushInt(int value) { lua_pushinteger(m_state, value); }
void ScriptEngine::pushFloat(float value) { lua_pushnumber(m_state, value); }
void ScriptEngine::pushBoolean(bool value) { lua_pushboolean(m_state, value); }
void ScriptEngine::pushString(const char* text) {
    if (text) lua_pushstring(m_state, text);
    else lua_pushnil(m_state);
}
// The explicit length keeps zero bytes inside the text, whereas the pointer version stops at the
// first one.
void ScriptEngine::pushString(const std::string& text) { lua_pushlstring(m_state, text.data(), text.size()); }
void ScriptEngine::pushNil() { lua_pushnil(m_state); }
void ScriptEngine::pushObject(Ref* object, const char* typeName) {
    m_objects->push(m_state, object, typeName ? typeName : "Object");
}
void ScriptEngine::clean(int count) { lua_pop(m_state, count); }

}  // namespace engine
