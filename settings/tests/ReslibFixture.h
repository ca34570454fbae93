/*
 * Reads the fixture script and runs it into a new database file, through a connection that is
 * closed again before the caller opens the file.
 */
#pragma once
// Builds a real SQLite resource library file from an SQL script.

#include "testsupport/WholeFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace corvel_test {

inline void buildSqliteFile(const std::string& path, const std::string& sql) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // sqlite3_open would open an existing file, and the script would then run on top of its old
    // tables.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

inline std::string reslibFixtureSql() {
    return readFile(std::string(CORVEL_TEST_DIR) + "/tests/fixtures/reslib.sql");
}

}  // namespace corvel_test
