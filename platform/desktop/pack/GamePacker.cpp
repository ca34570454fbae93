/*
 * Packs a game tree in three steps: the files are written under release/, a SQLite table maps each
 * type and name to its file, and a small JSON manifest records the encodings and the version.
 * packGame checks its input, collects one sorted list of entries, and hands that same list to the
 * file writer and the database writer, so the stored urls match the files on disk. The first step
 * to fail ends the run and leaves its message in the result.
 */
#include "platform/desktop/pack/GamePacker.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/crypto/AssetCrypto.h"
#include "settings/AppInformation.h"

namespace fs = std::filesystem;

namespace corvel {

const char* const kPackManifestName = "corvel-pack.json";

namespace {

// Scripts and assets bigger than this are refused rather than loaded whole.
constexpr uintmax_t kMaxPackedFileBytes = 256ull * 1024 * 1024;

// One file to pack. For script/ui/main/Dialog.lua the name is "ui.main.Dialog" and the url
// "script/ui/main/Dialog.lua"; the url serves both as the path below release/ and as the value
// stored in the library.
struct Entry {
    std::string type;      // "script" or "asset"
    std::string name;      // as the game asks for it
    fs::path source;
    std::string url;       // below release/
};

bool readWhole(const fs::path& path, std::vector<unsigned char>& out, std::string& error) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string();
        return false;
    }
    // Tested before the resize, so an oversized file is refused without its memory being
    // allocated.
    if (size > kMaxPackedFileBytes) {
        error = path.string() + " is larger than 256 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.resize(static_cast<size_t>(size));
    // A read that comes up short sets the stream's fail state, so a file that shrank after its
    // size was taken is reported as unreadable.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

bool writeWhole(const fs::path& path, const unsigned char* data, size_t size, std::string& error) {
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, opening the stream
    // below fails and gives the message.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || (size > 0 && !out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size)))) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Compresses, then encrypts (the runtime decrypts, then inflates).
bool encodeScript(std::vector<unsigned char>& bytes, const PackOptions& options, std::string& error) {
    if (options.compress) {
        unsigned char* out = nullptr;
        size_t outLen = 0;
        if (!zip_compress(bytes.data(), bytes.size(), &out, &outLen)) {
            error = "compression failed";
            return false;
        }
        bytes.assign(out, out + outLen);
        // This buffer goes back through free, while the one from AESEncrypt below goes through
        // delete[]. Each release must stay matched to the function that made the buffer.
        std::free(out);
    }
    if (options.encrypt) {
        unsigned char key[32];
        AppInformation::getInstance()->generate_key(key);
        unsigned char* out = nullptr;
        size_t outLen = 0;
        bool ok = AESEncrypt(bytes.data(), bytes.size(), key, sizeof key, &out, &outLen);
        std::fill(std::begin(key), std::end(key), 0);
        if (!ok) {
            error = "encryption failed";
            return false;
        }
        bytes.assign(out, out + outLen);
        delete[] out;
    }
    return true;
}

// SQL cannot bind a table name as a parameter, so the name is quoted into the statement, with
// inner quotes doubled: a"b becomes "a""b". The quotes are needed in any case, since a version may
// hold '.' or '-', which a bare identifier may not.
std::string quoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

// Builds the database from nothing, with one table named after the version and one row an entry,
// inside a single transaction. If a step fails, COMMIT is not reached and closing the connection
// rolls the work back.
bool writeLibrary(const fs::path& file, const std::string& version, const std::vector<Entry>& entries,
                  std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // A library left by an earlier pack has to go first: CREATE TABLE would fail on the same
    // version, and a table for another version would stay behind.
    fs::remove(file, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        error = "cannot create the resource library " + file.string();
        // SQLite normally hands back a handle even when opening fails, and that handle still has
        // to be closed.
        sqlite3_close(db);
        return false;
    }
    std::string table = quoteIdentifier("version_" + version);
    std::string create = "CREATE TABLE " + table +
                         " (type TEXT, filename TEXT, url TEXT, location INTEGER, isload INTEGER,"
                         " PRIMARY KEY (type, filename))";
    char* message = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, create.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    // Stays null when an earlier step failed and the prepare is skipped; sqlite3_finalize accepts
    // null.
    sqlite3_stmt* insert = nullptr;
    std::string sql = "INSERT INTO " + table + " (type, filename, url, location, isload) VALUES (?, ?, ?, 1, 2)";
    ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const Entry& e = entries[i];
        sqlite3_bind_text(insert, 1, e.type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, e.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, e.url.c_str(), -1, SQLITE_TRANSIENT);
        // The primary key makes a repeated name fail here and so fails the pack. For example,
        // script/a/b.lua and script/a.b.lua both become module "a.b".
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A statement that has been stepped must be reset before new values can be bound to it for
        // the next row.
        sqlite3_reset(insert);
    }
    // Finalized on success and failure alike, because sqlite3_close refuses to close a connection
    // that still has statements.
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // `message` is filled by the CREATE step alone; for the others the text comes from the
    // connection, so it must be read before the close below.
    if (!ok) error = std::string("resource library: ") + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

// Dotted module name of script/ui/main/Dialog.lua: "ui.main.Dialog".
std::string moduleName(const fs::path& relative) {
    std::string text = relative.generic_string();
    // The caller has already checked the ".lua" extension, so the text has at least these four
    // characters.
    text.erase(text.size() - 4);  // ".lua"
    std::replace(text.begin(), text.end(), '/', '.');
    return text;
}

// Letters, digits, '.', '_' and '-' only: the version names a table.
bool isPlainVersion(const std::string& version) {
    // all_of is true for an empty range, hence the separate empty test. The allowed characters
    // also let writeManifest put the version into JSON without escaping it.
    return !version.empty() && std::all_of(version.begin(), version.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can give for bytes outside
        // ASCII.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

// Every .lua file under script/ and every file under asset/, scripts first,
// each kind in name order.
std::vector<Entry> collectEntries(const fs::path& source) {
    std::vector<Entry> entries;
    std::error_code ec;
    for (const char* kind : {"script", "asset"}) {
        fs::path root = source / kind;
        // A tree without asset/ is accepted and simply yields no assets; packGame has already
        // insisted on script/.
        if (!fs::is_directory(root, ec)) continue;
        // Shared files are often symbolic links into a library folder: follow
        // them, but name each file by where it sits in this tree.
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Works on the text of the path without resolving links, which is what keeps a linked
            // file named by its place in this tree.
            fs::path relative = it->path().lexically_relative(root);
            Entry e;
            e.type = kind;
            e.source = it->path();
            if (e.type == "script") {
                // Other files under script/ are left out altogether: neither copied nor listed in
                // the library.
                if (relative.extension() != ".lua") continue;
                e.name = moduleName(relative);
            } else {
                // Named from the tree's root, as the development mapping
                // names them, so a game finds an asset the same way in both.
                e.name = std::string(kind) + "/" + relative.generic_string();
            }
            e.url = std::string(kind) + "/" + relative.generic_string();
            entries.push_back(std::move(e));
        }
    }
    // Directory iteration has no fixed order, so sorting gives the same tree the same sequence of
    // rows. "script" is greater than "asset", which is why the descending comparison of types puts
    // scripts first.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.type != b.type ? a.type > b.type : a.name < b.name; });
    return entries;
}

// Replaces `releaseDir` with the entries' files (scripts encoded), counting
// them in `result`; false with `result.error` set at the first failure.
bool writeReleaseFiles(const std::vector<Entry>& entries, const PackOptions& options, const fs::path& releaseDir,
                       const PackProgress& progress, PackResult& result) {
    std::error_code ec;
    // Clears what an earlier pack wrote; otherwise files since deleted from the source would
    // remain in the release.
    fs::remove_all(releaseDir, ec);
    int done = 0;
    for (const Entry& e : entries) {
        std::vector<unsigned char> bytes;
        if (!readWhole(e.source, bytes, result.error)) return false;
        if (e.type == "script") {
            if (!encodeScript(bytes, options, result.error)) {
                // The messages from encodeScript name no file, so the path is put in front; those
                // from readWhole and writeWhole already carry it.
                result.error = e.source.string() + ": " + result.error;
                return false;
            }
            ++result.scripts;
        } else {
            ++result.assets;
        }
        if (!writeWhole(releaseDir / e.url, bytes.data(), bytes.size(), result.error)) return false;
        // An empty std::function tests false, so progress is optional. Counting after the write
        // makes the last call arrive with done equal to total.
        if (progress) progress(++done, static_cast<int>(entries.size()));
    }
    return true;
}

bool writeManifest(const fs::path& file, const PackOptions& options, std::string& error) {
    std::string manifest = std::string("{\"encrypt\":") + (options.encrypt ? "true" : "false") +
                           ",\"compress\":" + (options.compress ? "true" : "false") + ",\"version\":\"" +
                           options.version + "\"}\n";
    return writeWhole(file, reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), error);
}

}  // namespace

void printProgressBar(int done, int total) {
    const int width = 30;
    // Integer division rounds down: 10 of 40 gives 300 / 40 = 7 marks and 23 blanks. A total of 0
    // shows a full bar and avoids dividing by zero.
    int filled = total > 0 ? done * width / total : width;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(width, ' ');
    // The carriage return redraws the bar over the previous one; the newline comes once, when done
    // reaches total.
    std::fprintf(stderr, "\rpacking [%s] %d/%d", bar.c_str(), done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

PackResult packGame(const PackOptions& options, const PackProgress& progress) {
    PackResult result;
    const fs::path source(options.source), output(options.output);
    std::error_code ec;
    // This check and the version check come before anything is written, so a wrong argument leaves
    // an existing output tree untouched.
    if (!fs::is_directory(source / "script", ec)) {
        result.error = source.string() + " has no script/ folder";
        return result;
    }
    if (!isPlainVersion(options.version)) {
        result.error = "the resource version must be letters, digits, '.', '_' or '-'";
        return result;
    }
    const std::vector<Entry> entries = collectEntries(source);
    // The chain stops at the first failure, so the manifest is written only after the files and
    // the library have both succeeded. `ok` is still false on that return.
    if (!writeReleaseFiles(entries, options, output / "release", progress, result) ||
        !writeLibrary(output / AppInformation::kReslibRelativePath, options.version, entries, result.error) ||
        !writeManifest(output / kPackManifestName, options, result.error)) {
        return result;
    }
    // With no entries the writer's loop makes no progress call, so this one lets the bar draw
    // itself full and end its line.
    if (progress && entries.empty()) progress(0, 0);
    result.ok = true;
    return result;
}

}  // namespace corvel
