// The settings database ("setting", table app_setting), the resource
// library database, and the start-up initialisation that ties them together.
#include "settings/AppInformation.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cstdio>
#include <sqlite3.h>

namespace {

// The primary key on name is what lets the INSERT OR REPLACE in setAppSetting overwrite a row
// instead of adding a second one. The "if not exists" keeps the stored rows when init runs this
// again after an upgrade.
const char* kCreateSettingTable =
    "CREATE TABLE if not exists app_setting (name varchar(64) primary key,value varchar(128))";

// Steps a prepared statement to its end and finalizes it; true when it
// finished with done.
bool stepToDone(sqlite3* db, sqlite3_stmt* stmt) {
    int rc;
    // Any rows are thrown away; the loop only has to reach the final result code.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    bool ok = rc == SQLITE_DONE;
    // The message belongs to the connection, so it is read before another call on db can replace
    // it.
    if (!ok) std::printf("ERROR in execute_sqlite3: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return ok;
}

bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// Runs only the first statement in sql, because no tail pointer is passed to prepare. Nothing is
// returned to the caller; a failing step is printed by stepToDone.
void AppInformation::execute_sqlite3(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    // Blank or comment-only text prepares without error but leaves stmt null, so it ends here too.
    // Finalizing a null statement does nothing.
    if (!db || sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return;
    }
    stepToDone(db, stmt);
}

// Returns the sentinel setting_not_exists when the database is closed, the table is not there yet
// or no row matches. A row whose value is NULL gives an empty string instead.
std::string AppInformation::getAppSetting(const std::string& name) {
    if (!m_pSettingDb) return setting_not_exists;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_pSettingDb, "SELECT value FROM app_setting WHERE name = ?1", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return setting_not_exists;
    }
    sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    std::string value = setting_not_exists;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // The text is fetched before its length so that the byte count refers to the UTF-8 form.
        // It has to be copied before finalize, which frees it.
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        int len = sqlite3_column_bytes(stmt, 0);
        value = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(len)) : std::string();
    }
    sqlite3_finalize(stmt);
    return value;
}

// Adds the row or overwrites the one with the same name. With the database closed it returns
// before anything is stored or passed on.
void AppInformation::setAppSetting(const std::string& name, const std::string& value) {
    if (!m_pSettingDb) return;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_pSettingDb, "INSERT OR REPLACE INTO app_setting (name, value) VALUES (?1, ?2)", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        stepToDone(m_pSettingDb, stmt);
    } else {
        sqlite3_finalize(stmt);
    }
    // These are the three names that init asks getPersistentSetting for.
    if (name == "email" || name == "password" || name == "pid") setPersistentSetting(name, value);
}

// No persistent store outside the settings database on this platform.
std::string AppInformation::getPersistentSetting(const std::string&) { return std::string(); }
void AppInformation::setPersistentSetting(const std::string&, const std::string&) {}

// Can be called again at any time, since an open handle is closed first. sqlite3_open creates a
// missing file, so success does not mean that app_setting exists.
bool AppInformation::openSettingDatabase() {
    if (m_pSettingDb) {
        sqlite3_close(m_pSettingDb);
        m_pSettingDb = nullptr;
    }
    if (sqlite3_open(settingFilename.c_str(), &m_pSettingDb) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        // The null pointer is what the other methods test for "not open".
        sqlite3_close(m_pSettingDb);
        m_pSettingDb = nullptr;
        return false;
    }
    return true;
}

// Fails when the library file is missing, so init calls it only after any copy has been made.
bool AppInformation::openReslibDatabase() {
    if (m_pReslibDb) {
        sqlite3_close(m_pReslibDb);
        m_pReslibDb = nullptr;
    }
    // Never create it: an empty library made here would hide a missing copy
    // from the next start's first-run check.
    if (sqlite3_open_v2(reslibFilename.c_str(), &m_pReslibDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_pReslibDb);
        m_pReslibDb = nullptr;
        return false;
    }
    return true;
}

void AppInformation::closeDatabases() {
    if (m_pSettingDb) sqlite3_close(m_pSettingDb);
    if (m_pReslibDb) sqlite3_close(m_pReslibDb);
    m_pSettingDb = nullptr;
    m_pReslibDb = nullptr;
}

bool AppInformation::copyPackagedReslib() {
    auto& files = engine::FileUtils::getInstance();
    const std::string source = readonlyPath + kReslibRelativePath;
    auto bytes = files.getFileData(source);
    if (!bytes) return false;
    // "/data/app/lib.db" gives the directory "/data/app". A bare name or "/lib.db" has no
    // directory to create.
    auto slash = reslibFilename.rfind('/');
    if (slash != std::string::npos && slash > 0 && !files.createDirectory(reslibFilename.substr(0, slash))) {
        return false;
    }
    if (!files.writeToFile(reslibFilename, *bytes)) return false;
    log(1, "copy reslib\nsrc: %s\ndest: %s", source.c_str(), reslibFilename.c_str());
    return true;
}

// Returns 0, or -1 when either database cannot be opened. The order matters: the file test comes
// before the copy that creates that file, and the stored version is read before it is overwritten.
int AppInformation::init(int initMode) {
    if (FILE* f = std::fopen(reslibFilename.c_str(), "rb")) {
        std::fclose(f);
        is_first_run_after_install = false;
    } else {
        is_first_run_after_install = true;
    }
    log(1, "first run after install %d", is_first_run_after_install ? 1 : 0);

    if (!openSettingDatabase()) {
        engine::messageBox("Can't open setting database!", "ERROR");
        closeDatabases();
        return -1;
    }
    log(1, "setting database: %s", settingFilename.c_str());
    // On a new settings database the table does not exist yet, so this yields the sentinel.
    const std::string storedBundle = getAppSetting("BundleVersion");
    const std::string packagedApp = getValue("packaged_app_version");
    const std::string packagedBundle = getValue("packaged_bundle_version");
    log(1, "APP_VERSION: %s", packagedApp.c_str());
    log(1, "BUNDLE_VERSION: %s", packagedBundle.c_str());
    log(1, "BUNDLE_VERSION in setting db: %s", storedBundle.c_str());

    // Tests for a difference, not for a higher number: stored "105" with packaged "103" also
    // counts as an upgrade.
    is_first_run_after_upgrade = packagedBundle != storedBundle;

    if (is_first_run_after_install || is_first_run_after_upgrade) {
        if (m_pReslibDb) {  // the copy replaces the file under an open handle
            sqlite3_close(m_pReslibDb);
            m_pReslibDb = nullptr;
        }
        copyPackagedReslib();
        // The table must exist before the setAppSetting calls below, which would otherwise fail to
        // prepare.
        execute_sqlite3(m_pSettingDb, kCreateSettingTable);
        setAppSetting("BundleVersion", packagedBundle);
        setAppSetting("version", packagedApp);
        if (app_platform == "appstore") {
            const std::string pid = getPersistentSetting("pid");
            if (!pid.empty()) setAppSetting("pid", pid);
            const std::string email = getPersistentSetting("email");
            const std::string password = getPersistentSetting("password");
            // Email and password are restored only as a pair.
            if (!email.empty() && !password.empty()) {
                setAppSetting("email", email);
                setAppSetting("password", password);
            }
        }
        setAppSetting("apk_extracted", "0");
    }

    // Read back from the database, so a start without install or upgrade uses the version stored
    // earlier.
    const std::string version = getAppSetting("version");
    log(1, "APP_VERSION in setting db: %s", version.c_str());
    // An empty or "dev" version forces development mode whatever initMode says.
    if (version.empty() || version == "dev") {
        setCurrentMode(APP_DEV_MODE, "dev");
    } else {
        setCurrentMode(initMode, version);
    }

    init_platform();

    if (!openReslibDatabase()) return -1;
    return 0;
}

// Runs the statements in fileName against the resource library, one per line, so a statement
// cannot span lines. It stops at the first failure; earlier lines stay applied unless the file
// opens its own transaction.
int AppInformation::execute_sqlite3_UpdatInsert(const std::string&, const std::string& fileName) {
    bool opened = openSettingDatabase();
    engine::log("info  rc = %d ...........fileName = %s", opened ? SQLITE_OK : SQLITE_CANTOPEN, fileName.c_str());
    if (!opened) {
        engine::messageBox("Can't open setting database!", "ERROR");
        if (m_pSettingDb) sqlite3_close(m_pSettingDb);
        m_pSettingDb = nullptr;
        return 1;
    }
    auto bytes = engine::FileUtils::getInstance().getFileData(fileName);
    if (!bytes || bytes->empty()) return 0;
    if (!m_pReslibDb) {
        log(1, "ERROR in getRealFileName: %s", "resource library is not open");
        return 0;
    }

    const std::string content(bytes->begin(), bytes->end());
    size_t start = 0;
    int statements = 0;
    // For "a\nb", start goes 0, 2, 4 and the lines are "a" and "b". A final newline adds no extra
    // line.
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (isBlank(line)) continue;
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_pReslibDb, line.c_str(), -1, &stmt, nullptr);
        // Stepped once, so a statement that returns a row ends with SQLITE_ROW and counts as a
        // failure. So does a comment-only line, which leaves stmt null and rc at SQLITE_OK.
        if (rc == SQLITE_OK && stmt) rc = sqlite3_step(stmt);
        engine::log("info  result = %d ...........temp = %s", rc, line.c_str());
        if (rc != SQLITE_DONE) {
            log(1, "ERROR in getRealFileName: %s", sqlite3_errmsg(m_pReslibDb));
            sqlite3_finalize(stmt);
            return 0;
        }
        sqlite3_finalize(stmt);
        ++statements;
    }
    // A file holding nothing but blank lines gives 0.
    return statements > 0 ? 1 : 0;
}
