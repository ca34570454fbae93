// The task queue and the client logger as the game's scripts reach them,
// through a fully set-up script state.

#include <lua.hpp>

#include <string>

#include "engine/script/ScriptEngine.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "net/http/tests/HttpQueueFixture.h"

namespace {

// Calls the HTTP task queue, the form task and the client logger from Lua chunks, with the
// requests going to a local test server. `eval` runs a chunk and turns its single result, or the
// error, into text for comparison. A chunk that sends something adds the task, polls until its id
// is reported, reads status and response, and then removes the finished task. The polling function
// is pasted in front of such chunks, because a Lua local is visible only inside its own chunk.
class ScriptQueue : public HttpQueueTest {
protected:
    // The engine is made the current one before the script state is built on it. The reporter
    // appends to `errors`, from which `eval` takes its error text.
    void SetUp() override {
        HttpQueueTest::SetUp();
        engine::ScriptEngine::setCurrent(&scripts);
        corvel::setUpScriptState(scripts);
        scripts.setErrorReporter([this](const std::string&, int, const std::string& message) { errors += message; });
    }
    void TearDown() override {
        // The current engine is a plain pointer to a member of this fixture, so it must be cleared
        // before the member is destroyed.
        engine::ScriptEngine::setCurrent(nullptr);
        HttpQueueTest::TearDown();
    }
    // Runs `code` (a chunk that returns one value) and gives that value as
    // text, or the error.
    std::string eval(const std::string& code) {
        lua_State* L = scripts.getLuaState();
        // The stack height is remembered so that both ways out can restore it, whatever the load
        // or the call has left behind.
        int top = lua_gettop(L);
        errors.clear();
        if (luaL_loadstring(L, code.c_str()) != 0 || scripts.callFunction(0, 1, "test", 0) != 0) {
            lua_settop(L, top);
            return "error: " + errors;
        }
        // lua_tostring gives null for booleans and tables as well as for nil, so chunks wrap such
        // results in tostring or they would read "nil". The text belongs to Lua and is guaranteed
        // only while the value is on the stack, so it is copied before the stack is reset.
        const char* text = lua_tostring(L, -1);
        std::string result = text ? text : "nil";
        lua_settop(L, top);
        return result;
    }

    // A new engine for each test, so globals set in one test are not seen in the next.
    engine::ScriptEngine scripts;
    std::string errors;
};

// Waits in the script, as a frame loop would, for `id` to be reported.
const char* kPoll = R"(
    local function poll(q, id)
        local limit = os.time() + 20
        while os.time() < limit do
            local got = q:getFinishedTaskID()
            if got == id then return true end
            if got ~= -1 then error('unexpected id ' .. got) end
        end
        return false
    end
)";

}  // namespace

TEST_F(ScriptQueue, EveryOperationIsBoundUnderItsName) {
    // Only the type of each entry is asked, so nothing is queued or logged. A name that is missing
    // shows up as "nil" instead of "function".
    const char* names[] = {"getFreeWorkerID",     "instance",         "addTask",
                           "addJsonTask",         "addJsonTaskWithTimeout", "addFileTask",
                           "getFinishedTaskID",   "getFinishedTaskStatus",  "getTaskCURLErrorMessage",
                           "getJsonTaskResponse", "removeFinishedTask",     "uploadFile"};
    for (const char* name : names) {
        EXPECT_EQ(eval(std::string("return type(CommunicationManager.") + name + ")"), "function") << name;
    }
    for (const char* name : {"getInstance", "log", "init", "setLogDir", "setServerUrl", "setUploadInterval",
                             "setMaxLogicLogSize", "setVersion"}) {
        EXPECT_EQ(eval(std::string("return type(ClientLogger.") + name + ")"), "function") << name;
    }
    EXPECT_EQ(eval("return type(PostCommunicationTask.new) .. type(PostCommunicationTask.addField)"),
              "functionfunction");
    EXPECT_EQ(eval("return tostring(CommunicationManager:instance() == CommunicationManager:instance())"), "true");
}

TEST_F(ScriptQueue, JsonTaskRoundTripFromAScript) {
    // The raw string is cut open to splice in the server's address, and the Lua quotes stand on
    // both sides of the cut. The poller raises an error for any id other than the awaited one or
    // -1, so a stray task fails the test at once.
    std::string code = std::string(kPoll) + R"(
        local q = CommunicationManager:instance()
        local id = q:addJsonTask('{"m":"Bag.list","p":{}}', ')" + api().url("/json?zip=1") + R"(')
        if not poll(q, id) then return 'not reported' end
        local text = q:getFinishedTaskStatus(id) .. '|' .. q:getTaskCURLErrorMessage(id) .. '|' ..
                     cjson.decode(q:getJsonTaskResponse(id)).echo
        q:removeFinishedTask(id)
        return text .. '|' .. q:getFinishedTaskStatus(id) .. '|' .. tostring(q:getJsonTaskResponse(id))
    )";
    // Status 0 and an empty error message mean success, followed by the request body echoed by the
    // server. After removeFinishedTask the same id gives status -1 and no response.
    EXPECT_EQ(eval(code), R"(0||{"m":"Bag.list","p":{}}|-1|nil)");

    // A time-out and a closed port, with the worker id left out.
    std::string closed = "http://127.0.0.1:" + std::to_string(testservers::unusedLoopbackPort()) + "/";
    // The server waits 2000 ms but the task allows 200, so the first request must time out. The
    // poller does not accept a foreign id, so this chunk relies on the slow task being reported
    // before the refused one.
    code = std::string(kPoll) + R"(
        local q = CommunicationManager:instance()
        local slow = q:addJsonTaskWithTimeout('{}', ')" + api().url("/json?delay=2000") + R"(', 200)
        local refused = q:addJsonTask('{}', ')" + closed + R"(', 0)
        if not poll(q, slow) or not poll(q, refused) then return 'not reported' end
        local text = q:getFinishedTaskStatus(slow) .. ' ' .. q:getFinishedTaskStatus(refused) .. ' ' ..
                     tostring(#q:getTaskCURLErrorMessage(refused) > 0)
        q:removeFinishedTask(slow)
        q:removeFinishedTask(refused)
        return text
    )";
    // Each status is 3000 plus libcurl's own code: 28 for a time-out and 7 for a failed
    // connection.
    EXPECT_EQ(eval(code), "3028 3007 true");
}

TEST_F(ScriptQueue, FormPostMadeInAScript) {
    // The id is read before addTask, because the script's value can no longer be used once the
    // queue has taken the task. The late addField must therefore raise, which makes pcall return
    // false.
    std::string code = std::string(kPoll) + R"(
        local q = CommunicationManager:instance()
        local post = PostCommunicationTask:new(')" + api().url("/lua_error_tracker.php") + R"(')
        post:addField('msg', 'nil value')
        post:addField('game', 'sabel')
        local id = post.id
        q:addTask(post)
        if not poll(q, id) then return 'not reported' end
        local status = q:getFinishedTaskStatus(id)
        q:removeFinishedTask(id)
        -- The queue owns the task now: the script's value no longer reaches it.
        local ok = pcall(function() post:addField('late', 'x') end)
        return status .. ' ' .. tostring(ok)
    )";
    EXPECT_EQ(eval(code), "0 false");
    auto rec = record();
    ASSERT_EQ(rec.Size(), 1u);
    // Two fields, so 'late' was not sent. The script added msg first but the record lists game
    // first, so the indexes below follow the record's order and not the order of the calls.
    ASSERT_EQ(rec[0]["form"].Size(), 2u);
    EXPECT_STREQ(rec[0]["form"][0]["name"].GetString(), "game");
    EXPECT_STREQ(rec[0]["form"][1]["data"].GetString(), "nil value");

    // One that is never queued can be dropped.
    EXPECT_EQ(eval("local p = PostCommunicationTask:new('http://127.0.0.1:1/') p:delete() "
                   "return tostring(pcall(function() p:addField('a', 'b') end))"),
              "false");
    // Numbers where texts belong, and one argument too many, must give an error that names the
    // method, so a script author can find the call.
    EXPECT_NE(eval("return CommunicationManager:instance():addJsonTask(1, 2, 3, 4)").find("addJsonTask"),
              std::string::npos);
}
