// cjson and the sqlite3 module as scripts use them.

#include "ScriptTestSupport.h"

#include <filesystem>

#include "engine/script/modules/ScriptModules.h"
#include "testsupport/TempDir.h"

namespace scripttest {
namespace {

// Fixture for scripts that use the cjson and sqlite3 modules, with a fresh temporary directory for
// each test. The scripts see that directory as DIR and a database path inside it as DB_PATH. They
// leave results in Lua globals, by assigning without `local`, and the C++ side then reads those
// back as text with global().
class ScriptModuleTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Must come after ScriptTest::SetUp(), because L() reads the state out of the engine
        // created there.
        engine::script::openScriptModules(L());
        m_dir = corvel_test::makeTempDir("sqlite");
        m_dir.pop_back();  // the scripts add each '/'
        lua_pushstring(L(), (m_dir + "/game.db").c_str());
        lua_setglobal(L(), "DB_PATH");
        lua_pushstring(L(), m_dir.c_str());
        lua_setglobal(L(), "DIR");
    }
    void TearDown() override {
        // The engine is destroyed before the directory is deleted, so by then no script is left
        // that could use the files in it.
        ScriptTest::TearDown();
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};

TEST_F(ScriptModuleTest, CjsonRoundTrip) {
    // Table traversal order is not fixed in Lua, so encoding the decoded value again may list the
    // keys in another order. The script therefore accepts a text of equal length as well as an
    // identical one. JSON null comes back as cjson.null because a nil could not be stored as a
    // list element.
    run(R"lua(
        local cjson = require "cjson"
        local value = { name = "corvel", list = { 1, 2.5, "three", true }, nested = { deep = { x = -7 } },
                        text = "quote \" slash \\ newline \n unicode \226\130\172" }
        local text = cjson.encode(value)
        local back = cjson.decode(text)
        assert(back.name == "corvel" and back.list[2] == 2.5 and back.list[3] == "three" and back.list[4] == true)
        assert(back.nested.deep.x == -7 and back.text == value.text)
        assert(cjson.decode("[null]")[1] == cjson.null)
        assert(cjson.encode(cjson.decode(text)) == text or #cjson.encode(back) == #text)
        ok, err = pcall(cjson.decode, "{bad json")
        local safe = require "cjson.safe"
        safeResult, safeErr = safe.decode("{bad json")
    )lua");
    // global() gives only the type name for a boolean, so this shows that pcall ran, and the
    // script on the next line checks that it returned false.
    EXPECT_EQ(global("ok"), "boolean");
    run("assert(ok == false)");
    EXPECT_NE(global("err").find("Expected object key string"), std::string::npos) << global("err");
    // cjson.decode raises on bad input, which is why it needed pcall, while the cjson.safe variant
    // returns nil and a message.
    EXPECT_EQ(global("safeResult"), "nil");
}

// Walks one connection through inserts, every kind of row iteration, statement reads and close,
// then opens the same file again.
TEST_F(ScriptModuleTest, SqliteMainPathsOnAFile) {
    // A statement that has been stepped must be reset before it takes new bindings, hence
    // insert:reset() between the two rows. Reset keeps the bound values, so q:urows() later runs
    // again with price > 5 without another bind.
    run(R"lua(
        local sqlite3 = require "sqlite3"
        local db = assert(sqlite3.open(DB_PATH))
        assert(db:isopen())
        assert(db:exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, price REAL, data BLOB)") == sqlite3.OK)

        local insert = assert(db:prepare("INSERT INTO items (name, price) VALUES (?, ?)"))
        assert(insert:bind_values("sword", 12.5) == sqlite3.OK)
        assert(insert:step() == sqlite3.DONE)
        rowid1 = db:last_insert_rowid()
        insert:reset()
        assert(insert:bind(1, "shield") == sqlite3.OK and insert:bind(2, 30) == sqlite3.OK)
        assert(insert:step() == sqlite3.DONE)
        assert(insert:finalize() == sqlite3.OK)
        assert(not insert:isopen())
        changes = db:changes()

        local named = db:prepare("INSERT INTO items (name, price) VALUES (:name, $price)")
        named:bind_names({ name = "potion", price = 1 })
        assert(named:step() == sqlite3.DONE)
        named:finalize()
        total = db:total_changes()

        -- exec with a callback and user data, rows / nrows / urows
        local seen = {}
        assert(db:exec("SELECT name, price FROM items ORDER BY id", function(udata, n, values, names)
            seen[#seen + 1] = udata .. ":" .. n .. ":" .. names[1] .. "=" .. values[1]
            return 0
        end, "u") == sqlite3.OK)
        execSeen = table.concat(seen, ",")

        local names = {}
        for row in db:nrows("SELECT name, price FROM items ORDER BY id") do names[#names + 1] = row.name .. "/" .. row.price end
        nrowsSeen = table.concat(names, ",")
        local firsts = {}
        for row in db:rows("SELECT name FROM items ORDER BY id") do firsts[#firsts + 1] = row[1] end
        rowsSeen = table.concat(firsts, ",")
        local sum = 0
        for name, price in db:urows("SELECT name, price FROM items") do sum = sum + price end
        urowsSum = sum

        -- statement reads
        local q = db:prepare("SELECT id, name, price FROM items WHERE price > ? ORDER BY price")
        q:bind(1, 5)
        assert(q:step() == sqlite3.ROW)
        columns = q:columns()
        local v = q:get_values()
        local nv = q:get_named_values()
        firstRow = v[2] .. "," .. nv.name .. "," .. q:get_value(2) .. "," .. q:get_name(1)
        assert(q:step() == sqlite3.ROW)
        assert(q:step() == sqlite3.DONE)
        q:reset()
        local again = {}
        for id, name in q:urows() do again[#again + 1] = name end
        stmtUrows = table.concat(again, ",")
        q:finalize()

        -- an exec callback that asks to stop
        stopCode = db:exec("SELECT * FROM items", function() return 1 end)
        assert(db:close() == sqlite3.OK)
        assert(not db:isopen())
    )lua");
    EXPECT_EQ(global("rowid1"), "1");
    // changes() covers just the latest INSERT, here the shield row, while total_changes() below
    // counts all three inserts made on this connection.
    EXPECT_EQ(global("changes"), "1");
    EXPECT_EQ(global("total"), "3");
    // Each entry is user data, column count, then the first column's name and value. The callback
    // returns 0 to go on to the next row.
    EXPECT_EQ(global("execSeen"), "u:2:name=sword,u:2:name=shield,u:2:name=potion");
    EXPECT_EQ(global("nrowsSeen"), "sword/12.5,shield/30,potion/1");
    EXPECT_EQ(global("rowsSeen"), "sword,shield,potion");
    // 12.5 + 30 + 1, the prices of the three rows.
    EXPECT_EQ(global("urowsSum"), "43.5");
    EXPECT_EQ(global("columns"), "3");
    // The table from get_values() counts from 1, so v[2] is the name, but get_value() and
    // get_name() count columns from 0: get_value(2) is the price and get_name(1) is "name".
    EXPECT_EQ(global("firstRow"), "sword,sword,12.5,name");
    // The potion, at price 1, does not pass the price > 5 filter.
    EXPECT_EQ(global("stmtUrows"), "sword,shield");
    EXPECT_EQ(global("stopCode"), "4");  // ABORT

    // The rows are really on disk: read them from a second connection.
    run(R"lua(
        local sqlite3 = require "sqlite3"
        local db = sqlite3.open(DB_PATH)
        for n in db:urows("SELECT count(*) FROM items") do reopened = n end
        db:close()
    )lua");
    EXPECT_EQ(global("reopened"), "3");
}

// Covers the two ways the module reports trouble: result codes for what SQLite itself rejects, and
// raised Lua errors, caught here with pcall, for wrong use of the objects, failing iterators and
// failing callbacks.
TEST_F(ScriptModuleTest, SqliteErrors) {
    run(R"lua(
        local sqlite3 = require "sqlite3"
        local db = sqlite3.open(DB_PATH)
        db:exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)")

        syntaxCode = db:exec("SELEC nonsense")
        syntaxErrcode, syntaxMsg = db:errcode(), db:errmsg()

        local stmt, code, msg = db:prepare("SELECT * FROM missing_table")
        prepareResult, prepareCode, prepareMsg = tostring(stmt), code, msg

        local ins = db:prepare("INSERT INTO t (v) VALUES (?)")
        ins:bind(1, nil)
        constraintCode = ins:step()
        ins:finalize()

        local two = db:prepare("INSERT INTO t (id, v) VALUES (?, ?)")
        countOk, countErr = pcall(two.bind_values, two, 1)
        rangeCode = two:bind(3, "x")
        two:finalize()
        finalizedOk, finalizedErr = pcall(two.step, two)

        iterOk, iterErr = pcall(function() for r in db:nrows("SELECT * FROM nowhere") do end end)
        cbOk, cbErr = pcall(db.exec, db, "SELECT 1", function() error("from callback") end)

        local open = db:prepare("SELECT 1")  -- left open: close finalizes it
        closeCode = db:close()
        afterCloseOk, afterCloseErr = pcall(db.exec, db, "SELECT 1")
        stmtAfterCloseOk = pcall(open.step, open)

        badDb, badCode, badMsg = sqlite3.open(DIR .. "/no/such/dir/x.db")

        local mem = sqlite3.open_memory()
        mem:exec("CREATE TABLE a (x)")
        memChanges = mem:exec("INSERT INTO a VALUES (1); INSERT INTO a VALUES (2);")
        for n in mem:urows("SELECT count(*) FROM a") do memCount = n end
        mem:close()
    )lua");
    EXPECT_EQ(global("syntaxCode"), "1");
    EXPECT_EQ(global("syntaxErrcode"), "1");
    EXPECT_NE(global("syntaxMsg").find("syntax error"), std::string::npos);
    // A failed prepare returns nil, the code and the message instead of raising; tostring() turns
    // that nil into text.
    EXPECT_EQ(global("prepareResult"), "nil");
    EXPECT_EQ(global("prepareCode"), "1");
    EXPECT_NE(global("prepareMsg").find("no such table: missing_table"), std::string::npos);
    // SQLite's CONSTRAINT code: the bound nil is stored as NULL, which the NOT NULL column
    // refuses.
    EXPECT_EQ(global("constraintCode"), "19");
    // bind_values() wants exactly one value for each parameter and raises otherwise, whereas
    // bind() with an index past the end returns a code, as the next check shows.
    EXPECT_NE(global("countErr").find("incorrect number of parameters to bind (1 given, 2 to bind)"),
              std::string::npos);
    EXPECT_EQ(global("rangeCode"), "25");  // RANGE
    EXPECT_NE(global("finalizedErr").find("closed sqlite statement"), std::string::npos);
    EXPECT_NE(global("iterErr").find("no such table: nowhere"), std::string::npos);
    // An error raised inside an exec callback travels out through exec to the surrounding pcall
    // with its text kept.
    EXPECT_NE(global("cbErr").find("from callback"), std::string::npos);
    // Plain sqlite3_close would answer BUSY while a statement is still open, so 0 here depends on
    // close() finalizing it first.
    EXPECT_EQ(global("closeCode"), "0");
    EXPECT_NE(global("afterCloseErr").find("closed sqlite database"), std::string::npos);
    EXPECT_EQ(global("stmtAfterCloseOk"), "boolean");
    // These four are booleans, which global() cannot tell apart, so a script checks their values.
    run("assert(stmtAfterCloseOk == false and afterCloseOk == false and iterOk == false and cbOk == false)");
    // SQLite creates a missing database file but not missing directories, so this open fails with
    // nil, a code and a message.
    EXPECT_EQ(global("badDb"), "nil");
    EXPECT_EQ(global("badCode"), "14");  // CANTOPEN
    // Despite its name this global holds exec's result code, so 0 means OK and not that no rows
    // changed.
    EXPECT_EQ(global("memChanges"), "0");
    // Both statements in the single exec string were run.
    EXPECT_EQ(global("memCount"), "2");
}

// Each round drops a database, a stepped statement and a half-used iterator without closing them,
// so cleanup is left to the collector. The test passes when collecting them does no harm and the
// same file can still be opened and written. Collecting twice matters because Lua frees an object
// with a finalizer only in a cycle after the finalizer has run.
TEST_F(ScriptModuleTest, UnclosedDatabasesAndStatementsAreCollected) {
    run(R"lua(
        local sqlite3 = require "sqlite3"
        for i = 1, 20 do
            local db = sqlite3.open(DB_PATH)
            local stmt = db:prepare("SELECT 1")
            stmt:step()
            for r in db:rows("SELECT 1") do break end  -- iterator left mid-way
        end
        collectgarbage() collectgarbage()
        local db = sqlite3.open(DB_PATH)
        assert(db:exec("CREATE TABLE after_gc (x)") == sqlite3.OK)
        db:close()
    )lua");
}

}  // namespace
}  // namespace scripttest
