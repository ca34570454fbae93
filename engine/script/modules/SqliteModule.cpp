// The `sqlite3` script module: lsqlite3's script API on libsqlite3.
//
//   sqlite3.open(file) / sqlite3.open_memory()  -> db | nil, code, message
//   db:exec(sql [, func [, udata]])             -> code; func(udata, n, values, names)
//                                                  per row, non-zero stops with ABORT
//   db:prepare(sql)                             -> stmt | nil, code, message
//   db:rows / nrows / urows(sql)                -> iterators (tables by index,
//                                                  tables by name, unpacked values)
//   db:close, isopen, errcode / error_code, errmsg / error_message,
//   last_insert_rowid, changes, total_changes, busy_timeout, interrupt
//   stmt:bind(n [, value]), bind_blob, bind_values(...), bind_names(t),
//   bind_parameter_count, bind_parameter_name, clear_bindings, step, reset,
//   finalize, isopen, columns, get_name(n), get_value(n), get_type(n) (columns
//   counted from 0), get_values, get_named_values, get_names, get_types,
//   get_uvalues, get_unames, get_utypes, rows / nrows / urows, last_insert_rowid
//
// Lua errors unwind with longjmp: no C++ object with a destructor is alive
// where this file raises, and no SQLite call is on the stack when a script
// callback runs (exec steps the statements itself).

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "engine/script/modules/ScriptModules.h"

namespace {

// These names are the registry keys of the two metatables and also what luaL_checkudata compares
// against, so a statement passed where a database belongs raises an argument error.
const char kDbType[] = "sqlite3 database";
const char kStmtType[] = "sqlite3 statement";

// The userdata behind a script's database. A null handle means closed; the userdata itself lives
// on until Lua collects it.
struct Db {
    sqlite3* handle;
};

// The userdata behind a script's statement. A null handle means finalized, whether by the script,
// by the end of a loop, by closing the database or by the collector.
struct Stmt {
    sqlite3_stmt* handle;
    sqlite3* db;        // not owned
    bool finalizeWhenDone;  // iterator statements of db:rows & co.
};

// ---- database ----------------------------------------------------------

Db* checkDb(lua_State* L, int index) {
    // luaL_checkudata and luaL_argerror do not return on failure, so callers get a database with a
    // non-null handle and need no further test. Functions that must also accept a closed database
    // call luaL_checkudata themselves.
    auto* db = static_cast<Db*>(luaL_checkudata(L, index, kDbType));
    if (!db->handle) luaL_argerror(L, index, "attempt to use closed sqlite database");
    return db;
}

Stmt* checkStmt(lua_State* L, int index) {
    auto* stmt = static_cast<Stmt*>(luaL_checkudata(L, index, kStmtType));
    if (!stmt->handle) luaL_argerror(L, index, "attempt to use closed sqlite statement");
    return stmt;
}

// Registry table db userdata -> { [stmt userdata] = true } (weak keys), so
// closing a database finalizes its statements first.
const char kStatementsKey[] = "corvel.sqlite3.statements";

// Leaves exactly one value on the stack: the set, or nil if the database has none. dbIndex must be
// a positive index, because the first push would shift a negative one.
void pushStatementSet(lua_State* L, int dbIndex) {
    lua_getfield(L, LUA_REGISTRYINDEX, kStatementsKey);
    lua_pushvalue(L, dbIndex);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Clearing the handle makes this repeatable: a loop's end, a close and the collector may all reach
// the same statement, and only the first of them finalizes it.
void finalizeStmt(Stmt* stmt) {
    if (stmt->handle) {
        sqlite3_finalize(stmt->handle);
        stmt->handle = nullptr;
    }
}

// Turns the outcome of an open into script results: one database userdata, or nil, code and
// message. It takes over the handle in both cases.
int pushOpenResult(lua_State* L, sqlite3* handle, int rc) {
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        // The message belongs to the connection, so Lua has to copy it before the close on the
        // next line. Without a handle, only the general text for the code is available.
        lua_pushstring(L, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        // sqlite3_open normally hands out a handle even when it fails, and that handle has to be
        // closed as well.
        if (handle) sqlite3_close(handle);
        return 3;
    }
    auto* db = static_cast<Db*>(lua_newuserdata(L, sizeof(Db)));
    db->handle = handle;
    luaL_getmetatable(L, kDbType);
    lua_setmetatable(L, -2);
    // Its statement set.
    lua_getfield(L, LUA_REGISTRYINDEX, kStatementsKey);
    // Builds the entry database -> set; the second new table is the set's metatable, which makes
    // its keys weak. With strong keys the set would hold the statements, their environments would
    // hold the database, and neither could ever be collected.
    lua_pushvalue(L, -2);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 1;
}

int sqliteOpen(lua_State* L) {
    // The argument is checked before anything is opened, so a raised error leaves no handle
    // behind.
    const char* filename = luaL_checkstring(L, 1);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open(filename, &handle);
    return pushOpenResult(L, handle, rc);
}

int sqliteOpenMemory(lua_State* L) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open(":memory:", &handle);
    return pushOpenResult(L, handle, rc);
}

int sqliteVersion(lua_State* L) {
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

// Tests only whether the text ends in a finished statement, not whether it would compile: "SELECT
// 1;" gives true and "SELECT 1" gives false.
int sqliteComplete(lua_State* L) {
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

// Finalizes the registered statements but leaves them in the set. Their userdata stay valid with a
// null handle, so later use by a script raises the closed-statement error. Not changing the table
// also keeps the lua_next traversal valid.
void closeStatementsOf(lua_State* L, int dbIndex) {
    pushStatementSet(L, dbIndex);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            // Drops the value `true` and leaves the key on top, which is both the statement and
            // what lua_next needs to go on.
            lua_pop(L, 1);
            auto* stmt = static_cast<Stmt*>(lua_touserdata(L, -1));
            if (stmt) finalizeStmt(stmt);
        }
    }
    lua_pop(L, 1);
}

// Closing twice is allowed and returns OK the second time.
int dbClose(lua_State* L) {
    auto* db = static_cast<Db*>(luaL_checkudata(L, 1, kDbType));
    if (!db->handle) {
        lua_pushinteger(L, SQLITE_OK);
        return 1;
    }
    closeStatementsOf(L, 1);
    int rc = sqlite3_close(db->handle);
    // The handle is kept if SQLite refuses to close. This happens when an exec callback closes its
    // own database: the statement being run is not in the set, sqlite3_close returns BUSY, and the
    // database stays open while its registered statements are already finalized.
    if (rc == SQLITE_OK) db->handle = nullptr;
    lua_pushinteger(L, rc);
    return 1;
}

int dbGc(lua_State* L) {
    auto* db = static_cast<Db*>(lua_touserdata(L, 1));
    if (db && db->handle) {
        closeStatementsOf(L, 1);
        // A finalizer has no caller to report BUSY to. close_v2 accepts the close in any case and
        // puts off the release until the last statement is gone.
        sqlite3_close_v2(db->handle);
        db->handle = nullptr;
    }
    return 0;
}

int dbIsOpen(lua_State* L) {
    auto* db = static_cast<Db*>(luaL_checkudata(L, 1, kDbType));
    lua_pushboolean(L, db->handle != nullptr);
    return 1;
}

int dbErrcode(lua_State* L) {
    lua_pushinteger(L, sqlite3_errcode(checkDb(L, 1)->handle));
    return 1;
}

int dbErrmsg(lua_State* L) {
    lua_pushstring(L, sqlite3_errmsg(checkDb(L, 1)->handle));
    return 1;
}

int dbLastInsertRowid(lua_State* L) {
    // Row ids have 64 bits, while lua_Integer may have only 32 on some targets, so the value
    // travels as a lua_Number. With the usual double it is exact up to 2^53.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(checkDb(L, 1)->handle)));
    return 1;
}

int dbChanges(lua_State* L) {
    lua_pushinteger(L, sqlite3_changes(checkDb(L, 1)->handle));
    return 1;
}

int dbTotalChanges(lua_State* L) {
    lua_pushinteger(L, sqlite3_total_changes(checkDb(L, 1)->handle));
    return 1;
}

int dbBusyTimeout(lua_State* L) {
    Db* db = checkDb(L, 1);
    // A missing argument counts as 0, which turns waiting off, so a locked database reports BUSY
    // at once.
    lua_pushinteger(L, sqlite3_busy_timeout(db->handle, static_cast<int>(luaL_optinteger(L, 2, 0))));
    return 1;
}

int dbInterrupt(lua_State* L) {
    sqlite3_interrupt(checkDb(L, 1)->handle);
    return 0;
}

// Compiles `sql`; on success pushes the statement (registered with the
// database at dbIndex) and returns SQLITE_OK; otherwise pushes nothing.
int prepareStatement(lua_State* L, int dbIndex, Db* db, const char* sql, size_t length, bool forIterator) {
    sqlite3_stmt* handle = nullptr;
    const char* tail = nullptr;
    // The length limits what is read, and only the first statement in the text is compiled: for
    // "SELECT 1; SELECT 2" the result runs just the first SELECT.
    int rc = sqlite3_prepare_v2(db->handle, sql, static_cast<int>(length), &handle, &tail);
    // Nothing has been pushed yet, so callers can build their own error from the code and the
    // connection's message.
    if (rc != SQLITE_OK) return rc;
    // For a text such as "-- note" SQLite reports success with a null handle. Stored as it is,
    // that would look like a closed statement, so a query without rows takes its place and the
    // first step returns DONE.
    if (!handle) {
        // Only whitespace or comments: an empty statement that is done at once.
        rc = sqlite3_prepare_v2(db->handle, "SELECT 1 WHERE 0", -1, &handle, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    auto* stmt = static_cast<Stmt*>(lua_newuserdata(L, sizeof(Stmt)));
    stmt->handle = handle;
    stmt->db = db->handle;
    stmt->finalizeWhenDone = forIterator;
    luaL_getmetatable(L, kStmtType);
    lua_setmetatable(L, -2);
    // The statement keeps its database alive.
    lua_newtable(L);
    lua_pushvalue(L, dbIndex);
    lua_rawseti(L, -2, 1);
    // A userdata's environment must be a table, hence the one-element table around the database.
    lua_setfenv(L, -2);
    pushStatementSet(L, dbIndex);
    if (lua_istable(L, -1)) {
        // The statement becomes a key of its database's set, which is how closeStatementsOf finds
        // it later.
        lua_pushvalue(L, -2);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return SQLITE_OK;
}

int dbPrepare(lua_State* L) {
    Db* db = checkDb(L, 1);
    size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    int rc = prepareStatement(L, 1, db, sql, length, false);
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        // Read right after the failed compile, since the next call on this connection may replace
        // the message.
        lua_pushstring(L, sqlite3_errmsg(db->handle));
        return 3;
    }
    return 1;
}

// Pushes exactly one value, chosen by the type stored in this row and not by the column's declared
// type. Text and blobs are pushed with their byte count, so zero bytes inside them survive.
void pushColumn(lua_State* L, sqlite3_stmt* handle, int column) {
    switch (sqlite3_column_type(handle, column)) {
        case SQLITE_INTEGER:
            lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(handle, column)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_column_double(handle, column));
            break;
        case SQLITE_TEXT:
            lua_pushlstring(L, reinterpret_cast<const char*>(sqlite3_column_text(handle, column)),
                            static_cast<size_t>(sqlite3_column_bytes(handle, column)));
            break;
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(handle, column);
            // SQLite returns a null pointer for a blob of zero length; the script gets an empty
            // string, which stays distinct from the nil of a NULL.
            lua_pushlstring(L, blob ? static_cast<const char*>(blob) : "",
                            static_cast<size_t>(sqlite3_column_bytes(handle, column)));
            break;
        }
        default:
            lua_pushnil(L);
    }
}

const char* columnName(sqlite3_stmt* handle, int column) {
    const char* name = sqlite3_column_name(handle, column);
    return name ? name : "";
}

// exec: runs every statement of `sql`; the callback gets
// (udata, column count, values, names) per row.
int dbExec(lua_State* L) {
    Db* db = checkDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    const bool hasCallback = !lua_isnoneornil(L, 3);
    if (hasCallback) luaL_checktype(L, 3, LUA_TFUNCTION);
    // Forces the stack to four slots, so a missing udata becomes nil and index 4 can be pushed for
    // every row. The SQL string stays at index 2, which keeps `next` valid while callbacks run.
    lua_settop(L, 4);

    int rc = SQLITE_OK;
    const char* next = sql;
    while (next && *next) {
        sqlite3_stmt* handle = nullptr;
        const char* tail = nullptr;
        // Each statement is compiled only after the one before it has run, so "CREATE TABLE t(a);
        // INSERT INTO t VALUES(1)" works in one call. No transaction is opened here: when a later
        // statement fails, the effects of earlier ones are not undone by this function.
        rc = sqlite3_prepare_v2(db->handle, next, -1, &handle, &tail);
        if (rc != SQLITE_OK) break;
        next = tail;
        if (!handle) continue;  // whitespace or a comment
        const int columns = sqlite3_column_count(handle);
        while ((rc = sqlite3_step(handle)) == SQLITE_ROW) {
            if (!hasCallback) continue;
            lua_pushvalue(L, 3);
            lua_pushvalue(L, 4);
            // The count is passed separately because a NULL leaves a hole in the values table, so
            // its length is no reliable column count.
            lua_pushinteger(L, columns);
            lua_createtable(L, columns, 0);
            lua_createtable(L, columns, 0);
            for (int i = 0; i < columns; ++i) {
                pushColumn(L, handle, i);
                // Three from the top: the value just pushed, the names table, then the values
                // table. For the name below, the names table is second from the top.
                lua_rawseti(L, -3, i + 1);
                lua_pushstring(L, columnName(handle, i));
                lua_rawseti(L, -2, i + 1);
            }
            if (lua_pcall(L, 4, 1, 0) != 0) {
                // Has to come before lua_error, which jumps out of this function and would leave
                // the statement unfinalized. The error value stays on top of the Lua stack
                // meanwhile.
                sqlite3_finalize(handle);
                lua_error(L);  // the callback's own error
            }
            // Any non-zero number stops, including a string that converts to one, such as "1". A
            // returned `true`, nil or nothing lets exec go on.
            const bool stop = lua_isnumber(L, -1) && lua_tonumber(L, -1) != 0;
            lua_pop(L, 1);
            if (stop) {
                rc = SQLITE_ABORT;
                break;
            }
        }
        // Reached with ABORT after a callback asked to stop, or when the step itself returned
        // ABORT. The remaining statements of the text are not run.
        if (rc == SQLITE_ROW || rc == SQLITE_ABORT) {
            sqlite3_finalize(handle);
            rc = SQLITE_ABORT;
            break;
        }
        const int finalRc = sqlite3_finalize(handle);
        // A step that failed keeps its own code; after DONE, the code from finalizing counts,
        // normally OK. An empty text never enters the loop and returns OK too.
        if (rc == SQLITE_DONE) rc = finalRc;
        if (rc != SQLITE_OK) break;
    }
    lua_pushinteger(L, rc);
    return 1;
}

// ---- row iterators -------------------------------------------------------

enum class RowKind { kByIndex, kByName, kUnpacked };

// Pushes the current row; returns the number of values pushed.
int pushRow(lua_State* L, sqlite3_stmt* handle, RowKind kind) {
    // Counts the columns of the current row and is 0 when there is none.
    const int columns = sqlite3_data_count(handle);
    if (kind == RowKind::kUnpacked) {
        // Lua guarantees a C function only 20 free stack slots, so a wide row has to ask for more
        // before its values are pushed.
        luaL_checkstack(L, columns, "too many columns");
        for (int i = 0; i < columns; ++i) pushColumn(L, handle, i);
        return columns;
    }
    lua_createtable(L, kind == RowKind::kByIndex ? columns : 0, kind == RowKind::kByName ? columns : 0);
    for (int i = 0; i < columns; ++i) {
        // Columns sharing a name share a key, and the last one wins: SELECT 1 AS a, 2 AS a gives
        // {a = 2}. A NULL column leaves its key absent.
        if (kind == RowKind::kByName) {
            lua_pushstring(L, columnName(handle, i));
            pushColumn(L, handle, i);
            lua_rawset(L, -3);
        } else {
            pushColumn(L, handle, i);
            lua_rawseti(L, -2, i + 1);
        }
    }
    return 1;
}

// The function a generic `for` calls for each round, with the statement as its state in argument
// 1; the control value in argument 2 is not used. Returning no values gives the loop a nil, which
// ends it.
template <RowKind Kind>
int rowIterator(lua_State* L) {
    auto* stmt = static_cast<Stmt*>(luaL_checkudata(L, 1, kStmtType));
    if (!stmt->handle) return 0;  // finished (or finalized): the loop ends
    const int rc = sqlite3_step(stmt->handle);
    if (rc == SQLITE_ROW) return pushRow(L, stmt->handle, Kind);
    // Statements made by db:rows and its siblings are unreachable for the script after the loop,
    // so they are finalized at once. A script's own statement is only reset, keeps its bindings
    // and can be looped over again. When a loop is left early, neither happens here: the first
    // kind waits for the collector or for closing the database.
    if (stmt->finalizeWhenDone) {
        finalizeStmt(stmt);
    } else {
        sqlite3_reset(stmt->handle);
    }
    if (rc == SQLITE_DONE) return 0;
    // Finalizing or resetting after a failed step reports that step's error again, so the
    // connection still holds the right message.
    return luaL_error(L, "%s", sqlite3_errmsg(stmt->db));
}

template <RowKind Kind>
int dbRows(lua_State* L) {
    Db* db = checkDb(L, 1);
    size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    int rc = prepareStatement(L, 1, db, sql, length, true);
    // Unlike db:prepare, a failed compile raises here, since a `for` loop could do nothing with
    // nil, code and message.
    if (rc != SQLITE_OK) return luaL_error(L, "%s", sqlite3_errmsg(db->handle));
    lua_pushcfunction(L, &rowIterator<Kind>);
    // Moves the iterator below the statement, giving the order the generic `for` expects:
    // function, then state.
    lua_insert(L, -2);
    return 2;
}

template <RowKind Kind>
int stmtRows(lua_State* L) {
    // A closed statement raises here, but one finalized in the middle of a loop just ends it.
    // Nothing is reset at this point, so a statement that was already stepped continues with its
    // next row.
    checkStmt(L, 1);
    lua_pushcfunction(L, &rowIterator<Kind>);
    lua_pushvalue(L, 1);
    return 2;
}

// ---- statements ------------------------------------------------------------

int bindValue(lua_State* L, sqlite3_stmt* handle, int parameter, int valueIndex) {
    switch (lua_type(L, valueIndex)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return sqlite3_bind_null(handle, parameter);
        case LUA_TBOOLEAN:
            return sqlite3_bind_int(handle, parameter, lua_toboolean(L, valueIndex) ? 1 : 0);
        case LUA_TNUMBER: {
            const lua_Number n = lua_tonumber(L, valueIndex);
            // Whole numbers in range go in as integers, like the rest of SQLite.
            if (std::floor(n) == n && n >= -9223372036854775808.0 && n < 9223372036854775808.0) {
                return sqlite3_bind_int64(handle, parameter, static_cast<sqlite3_int64>(n));
            }
            return sqlite3_bind_double(handle, parameter, n);
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, valueIndex, &length);
            // SQLITE_TRANSIENT makes SQLite copy the bytes. The Lua string may be collected before
            // the statement is stepped, so a borrowed pointer would not do.
            return sqlite3_bind_text(handle, parameter, text, static_cast<int>(length), SQLITE_TRANSIENT);
        }
        default:
            return luaL_argerror(L, valueIndex, "cannot bind a value of this type");
    }
}

int stmtBind(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    // Parameters are counted from 1, unlike the columns. Binding to a statement that was stepped
    // and not reset returns MISUSE.
    const int parameter = static_cast<int>(luaL_checkinteger(L, 2));
    // A parameter that does not exist comes back as sqlite3.RANGE.
    lua_pushinteger(L, bindValue(L, stmt->handle, parameter, 3));
    return 1;
}

int stmtBindBlob(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    const int parameter = static_cast<int>(luaL_checkinteger(L, 2));
    size_t length = 0;
    const char* blob = luaL_checklstring(L, 3, &length);
    lua_pushinteger(L, sqlite3_bind_blob(stmt->handle, parameter, blob, static_cast<int>(length), SQLITE_TRANSIENT));
    return 1;
}

int stmtBindValues(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    // Subtracts the statement itself. Explicit nils count, even trailing ones: bind_values(1, nil)
    // gives 2 and fits a statement with two parameters.
    const int given = lua_gettop(L) - 1;
    const int count = sqlite3_bind_parameter_count(stmt->handle);
    if (given != count) {
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given, count);
    }
    for (int i = 1; i <= count; ++i) {
        // Parameter i sits at stack index i + 1. On a failure the values before it stay bound.
        const int rc = bindValue(L, stmt->handle, i, i + 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

// Walks the statement's parameters, not the table, so extra keys are ignored and a parameter
// without a key is bound to NULL, replacing what was bound before. The lookups are raw, so __index
// on the table has no effect.
int stmtBindNames(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    const int count = sqlite3_bind_parameter_count(stmt->handle);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt->handle, i);
        if (name) {
            // For ":id" the key is "id". A numbered parameter such as ?5 does have a name, "?5",
            // so its value is looked up under the string "5", not the number 5.
            lua_pushstring(L, name + 1);  // without its ':', '$' or '@'
            lua_rawget(L, 2);
        } else {
            lua_rawgeti(L, 2, i);  // nameless '?': by position
        }
        const int rc = bindValue(L, stmt->handle, i, -1);
        lua_pop(L, 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int stmtBindParameterCount(lua_State* L) {
    lua_pushinteger(L, sqlite3_bind_parameter_count(checkStmt(L, 1)->handle));
    return 1;
}

int stmtBindParameterName(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    // The name keeps its prefix, as in ":id". Nameless parameters and numbers out of range give
    // nil.
    const char* name = sqlite3_bind_parameter_name(stmt->handle, static_cast<int>(luaL_checkinteger(L, 2)));
    if (name) lua_pushstring(L, name);
    else lua_pushnil(L);
    return 1;
}

int stmtClearBindings(lua_State* L) {
    lua_pushinteger(L, sqlite3_clear_bindings(checkStmt(L, 1)->handle));
    return 1;
}

int stmtStep(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    // Errors come back as codes and are not raised; a script compares the result with sqlite3.ROW
    // and sqlite3.DONE.
    lua_pushinteger(L, sqlite3_step(stmt->handle));
    return 1;
}

int stmtReset(lua_State* L) {
    // Resetting leaves the bindings in place; clear_bindings is the separate call for those. The
    // returned code repeats the error of the last step if that one failed.
    lua_pushinteger(L, sqlite3_reset(checkStmt(L, 1)->handle));
    return 1;
}

// Accepts a statement that is already finalized and then returns OK. Otherwise the code repeats
// the error of the last step, if it had one.
int stmtFinalize(lua_State* L) {
    auto* stmt = static_cast<Stmt*>(luaL_checkudata(L, 1, kStmtType));
    int rc = SQLITE_OK;
    if (stmt->handle) {
        rc = sqlite3_finalize(stmt->handle);
        stmt->handle = nullptr;
    }
    lua_pushinteger(L, rc);
    return 1;
}

int stmtGc(lua_State* L) {
    auto* stmt = static_cast<Stmt*>(lua_touserdata(L, 1));
    // Finds a null handle and does nothing when the script, a finished loop or a database close
    // came first.
    if (stmt) finalizeStmt(stmt);
    return 0;
}

int stmtIsOpen(lua_State* L) {
    auto* stmt = static_cast<Stmt*>(luaL_checkudata(L, 1, kStmtType));
    lua_pushboolean(L, stmt->handle != nullptr);
    return 1;
}

int stmtColumns(lua_State* L) {
    lua_pushinteger(L, sqlite3_column_count(checkStmt(L, 1)->handle));
    return 1;
}

// Checks against the columns of the compiled statement, so names and types can be asked for before
// the first step. With three columns, 0 to 2 pass and 3 raises.
int checkColumn(lua_State* L, Stmt* stmt, int index) {
    const int column = static_cast<int>(luaL_checkinteger(L, index));
    if (column < 0 || column >= sqlite3_column_count(stmt->handle)) luaL_argerror(L, index, "index out of range");
    return column;
}

int stmtGetName(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    lua_pushstring(L, columnName(stmt->handle, checkColumn(L, stmt, 2)));
    return 1;
}

// Expressions have no declared type: for a column `a` declared INTEGER, selecting `a` gives
// "INTEGER" and selecting `a + 1` gives the empty string.
const char* declaredType(sqlite3_stmt* handle, int column) {
    const char* type = sqlite3_column_decltype(handle, column);
    return type ? type : "";
}

int stmtGetType(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    lua_pushstring(L, declaredType(stmt->handle, checkColumn(L, stmt, 2)));
    return 1;
}

int stmtGetValue(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    const int column = static_cast<int>(luaL_checkinteger(L, 2));
    // Uses the count of the current row instead of checkColumn's, so even index 0 raises before
    // the first step or after DONE.
    if (column < 0 || column >= sqlite3_data_count(stmt->handle)) luaL_argerror(L, 2, "index out of range");
    pushColumn(L, stmt->handle, column);
    return 1;
}

enum class ColumnInfo { kValue, kName, kType };

template <ColumnInfo Info>
void pushInfo(lua_State* L, sqlite3_stmt* handle, int column) {
    if constexpr (Info == ColumnInfo::kValue) pushColumn(L, handle, column);
    else if constexpr (Info == ColumnInfo::kName) lua_pushstring(L, columnName(handle, column));
    else lua_pushstring(L, declaredType(handle, column));
}

// Values exist only while there is a current row, names and types as long as the statement does.
// Without a row the value getters therefore return an empty table or no values, while the name and
// type getters still give every column.
template <ColumnInfo Info>
int columnCountFor(sqlite3_stmt* handle) {
    return Info == ColumnInfo::kValue ? sqlite3_data_count(handle) : sqlite3_column_count(handle);
}

template <ColumnInfo Info>
int stmtGetList(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    const int columns = columnCountFor<Info>(stmt->handle);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        pushInfo<Info>(L, stmt->handle, i);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

template <ColumnInfo Info>
int stmtGetUnpacked(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    const int columns = columnCountFor<Info>(stmt->handle);
    // As in pushRow, room beyond the guaranteed slots has to be requested before pushing one value
    // per column.
    luaL_checkstack(L, columns, "too many columns");
    for (int i = 0; i < columns; ++i) pushInfo<Info>(L, stmt->handle, i);
    return columns;
}

template <ColumnInfo Info>
int stmtGetNamed(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    const int columns = columnCountFor<Info>(stmt->handle);
    lua_createtable(L, 0, columns);
    for (int i = 0; i < columns; ++i) {
        // Column names are the keys, so repeated names collapse to the last column and NULL values
        // leave no key.
        lua_pushstring(L, columnName(stmt->handle, i));
        pushInfo<Info>(L, stmt->handle, i);
        lua_rawset(L, -3);
    }
    return 1;
}

int stmtLastInsertRowid(lua_State* L) {
    Stmt* stmt = checkStmt(L, 1);
    // The id belongs to the connection, so an insert made through another statement or through
    // exec shows up here too.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(stmt->db)));
    return 1;
}

// Works on a closed database as well, which is why it does not go through checkDb.
int dbToString(lua_State* L) {
    auto* db = static_cast<Db*>(lua_touserdata(L, 1));
    if (db->handle) lua_pushfstring(L, "sqlite database (%p)", static_cast<void*>(db->handle));
    else lua_pushliteral(L, "sqlite database (closed)");
    return 1;
}

int stmtToString(lua_State* L) {
    auto* stmt = static_cast<Stmt*>(lua_touserdata(L, 1));
    if (stmt->handle) lua_pushfstring(L, "sqlite statement (%p)", static_cast<void*>(stmt->handle));
    else lua_pushliteral(L, "sqlite statement (closed)");
    return 1;
}

// The second names for the error getters and for exec point to the same functions. The null pair
// ends the list for luaL_register, here and in the lists below.
const luaL_Reg kDbMethods[] = {
    {"close", dbClose},
    {"isopen", dbIsOpen},
    {"errcode", dbErrcode},
    {"error_code", dbErrcode},
    {"errmsg", dbErrmsg},
    {"error_message", dbErrmsg},
    {"last_insert_rowid", dbLastInsertRowid},
    {"changes", dbChanges},
    {"total_changes", dbTotalChanges},
    {"busy_timeout", dbBusyTimeout},
    {"interrupt", dbInterrupt},
    {"exec", dbExec},
    {"execute", dbExec},
    {"prepare", dbPrepare},
    {"rows", dbRows<RowKind::kByIndex>},
    {"nrows", dbRows<RowKind::kByName>},
    {"urows", dbRows<RowKind::kUnpacked>},
    {nullptr, nullptr},
};

const luaL_Reg kStmtMethods[] = {
    {"bind", stmtBind},
    {"bind_blob", stmtBindBlob},
    {"bind_values", stmtBindValues},
    {"bind_names", stmtBindNames},
    {"bind_parameter_count", stmtBindParameterCount},
    {"bind_parameter_name", stmtBindParameterName},
    {"clear_bindings", stmtClearBindings},
    {"step", stmtStep},
    {"reset", stmtReset},
    {"finalize", stmtFinalize},
    {"isopen", stmtIsOpen},
    {"columns", stmtColumns},
    {"get_name", stmtGetName},
    {"get_type", stmtGetType},
    {"get_value", stmtGetValue},
    {"get_values", stmtGetList<ColumnInfo::kValue>},
    {"get_names", stmtGetList<ColumnInfo::kName>},
    {"get_types", stmtGetList<ColumnInfo::kType>},
    {"get_uvalues", stmtGetUnpacked<ColumnInfo::kValue>},
    {"get_unames", stmtGetUnpacked<ColumnInfo::kName>},
    {"get_utypes", stmtGetUnpacked<ColumnInfo::kType>},
    {"get_named_values", stmtGetNamed<ColumnInfo::kValue>},
    {"get_named_types", stmtGetNamed<ColumnInfo::kType>},
    {"rows", stmtRows<RowKind::kByIndex>},
    {"nrows", stmtRows<RowKind::kByName>},
    {"urows", stmtRows<RowKind::kUnpacked>},
    {"last_insert_rowid", stmtLastInsertRowid},
    {nullptr, nullptr},
};

// The methods go into a table of their own under __index, so __gc and __tostring cannot be reached
// as methods of an object. With a null library name, luaL_register fills the table on top of the
// stack. On a second call luaL_newmetatable pushes the existing metatable, and its fields are
// simply set again.
void makeMetatable(lua_State* L, const char* name, const luaL_Reg* methods, lua_CFunction gc,
                   lua_CFunction toString) {
    luaL_newmetatable(L, name);
    lua_newtable(L);
    luaL_register(L, nullptr, methods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, gc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, toString);
    lua_setfield(L, -2, "__tostring");
    lua_pop(L, 1);
}

struct Constant {
    const char* name;
    int value;
};

// Result codes first, then the five column types. The two groups are separate number ranges that
// overlap: ERROR and INTEGER are both 1.
const Constant kConstants[] = {
    {"OK", SQLITE_OK},           {"ERROR", SQLITE_ERROR},       {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM},       {"ABORT", SQLITE_ABORT},       {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED},   {"NOMEM", SQLITE_NOMEM},       {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT}, {"IOERR", SQLITE_IOERR},   {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND}, {"FULL", SQLITE_FULL},       {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL}, {"EMPTY", SQLITE_EMPTY},     {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG},   {"CONSTRAINT", SQLITE_CONSTRAINT}, {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE},   {"NOLFS", SQLITE_NOLFS},       {"AUTH", SQLITE_AUTH},
    {"FORMAT", SQLITE_FORMAT},   {"RANGE", SQLITE_RANGE},       {"NOTADB", SQLITE_NOTADB},
    {"ROW", SQLITE_ROW},         {"DONE", SQLITE_DONE},
    {"INTEGER", SQLITE_INTEGER}, {"FLOAT", SQLITE_FLOAT},       {"TEXT", SQLITE_TEXT},
    {"BLOB", SQLITE_BLOB},       {"NULL", SQLITE_NULL},
};

const luaL_Reg kFunctions[] = {
    {"open", sqliteOpen},
    {"open_memory", sqliteOpenMemory},
    {"version", sqliteVersion},
    {"complete", sqliteComplete},
    {nullptr, nullptr},
};

}  // namespace

// Returns the module table and sets no global. Both metatables must exist before a script can open
// a database, since pushOpenResult and prepareStatement look them up by name.
extern "C" int luaopen_lsqlite3(lua_State* L) {
    makeMetatable(L, kDbType, kDbMethods, dbGc, dbToString);
    makeMetatable(L, kStmtType, kStmtMethods, stmtGc, stmtToString);
    lua_getfield(L, LUA_REGISTRYINDEX, kStatementsKey);
    // The opener can run again in the same state, as it is preloaded under two names. A fresh
    // table would lose the sets of databases already open, and closing them would no longer find
    // their statements.
    if (lua_isnil(L, -1)) {
        lua_newtable(L);
        lua_newtable(L);
        // Weak keys here let a database be collected although it is listed in the registry.
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_setfield(L, LUA_REGISTRYINDEX, kStatementsKey);
    }
    lua_pop(L, 1);

    lua_newtable(L);
    luaL_register(L, nullptr, kFunctions);
    for (const Constant& c : kConstants) {
        lua_pushinteger(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    return 1;
}
