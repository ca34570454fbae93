// Mapping of script and asset names to real paths: the development tree,
// or the resource library table of the current version.
#include "settings/AppInformation.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

namespace {

// The version text names the table; quote it as an SQL identifier so no
// version text can change the statement.
std::string quotedVersionTable(const std::string& version) {
    std::string out = "\"version_";
    for (char c : version) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

struct ReslibRow {
    bool found = false;
    std::string url;
    int code = 0;  // location, or isload in the second query
};

ReslibRow queryReslib(sqlite3* db, const std::string& column, const std::string& version, const std::string& type,
                      const std::string& name, AppInformation& app) {
    ReslibRow row;
    const std::string sql =
        "SELECT url, " + column + " FROM " + quotedVersionTable(version) + " WHERE type = ?1 AND filename = ?2";
    sqlite3_stmt* stmt = nullptr;
    // A version text with a NUL cannot name a table; a shortened name would
    // be a different one.
    bool ok = db && version.find('\0') == std::string::npos &&
              sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(stmt, 1, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* url = sqlite3_column_text(stmt, 0);
            if (url) row.url.assign(reinterpret_cast<const char*>(url), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
            row.code = sqlite3_column_int(stmt, 1);
            row.found = true;
        }
    }
    if (!row.found) {
        app.log(1, "ERROR in getRealFileName: %s", db ? sqlite3_errmsg(db) : "resource library is not open");
    }
    sqlite3_finalize(stmt);
    return row;
}

}  // namespace

std::string AppInformation::getRealFileNameInDevMode(const std::string& name, const std::string& type) const {
    if (type == "script") {
        std::string path = name;
        for (char& c : path) {
            if (c == '.') c = '/';
        }
        return android_dev_res_path_prefix + "script/" + path + ".lua";
    }
    return android_dev_res_path_prefix + name;
}

std::string AppInformation::getRealFileName(const std::string& name, const std::string& type) {
    if (!search_file_from_reslib) return getRealFileNameInDevMode(name, type);
    if (!name.empty() && name[0] == '/') return name;

    ReslibRow row = queryReslib(m_pReslibDb, "location", currentVersion, type, name, *this);
    std::string url = row.url;
    int location = row.code;
    if (url.empty() || location == 0) {
        ReslibRow loaded = queryReslib(m_pReslibDb, "isload", currentVersion, type, name, *this);
        url = loaded.url;
        location = loaded.code == 1 ? 2 : loaded.code == 2 ? 1 : loaded.code;
    }
    engine::log("updater check path::readonlypath = %s,writeablePath = %s", readonlyPath.c_str(),
                writeablePath.c_str());
    if (!url.empty() && location != 0) {
        if (location == 1) return readonlyPath + "release/" + url;
        if (location == 3) return getValue("external_asset_path") + "release/" + url;
        return writeablePath + "release/" + url;
    }
    log(4, "failed to get real filename [%s]", name.c_str());
    if (getValue("disable_asset_alert") != "true") {
        engine::messageBox("资源丢失，请尝试清除游戏缓存或者重装游戏。[" + name + "]", "错误");
    }
    return std::string();
}
