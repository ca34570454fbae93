/*
 * Builds the source trees and 7z archives for the tests and reads folders back as maps, so two
 * unpacked trees can be compared with a single ==. Both ways of running 7z go through one
 * fork-and-exec helper that reduces the exit status to a bool. Paths are joined by plain
 * concatenation: makeSourceTree needs a folder that ends in a slash, while listTree adds a missing
 * one.
 */
#include "net/update/tests/ArchiveFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "net/download/tests/DownloadFixture.h"
#include "testsupport/WholeFile.h"

namespace archive_test {

namespace {

// The child leaves through _exit, so the exit handlers and buffered output of the test process
// don't run twice. A folder that can't be entered (126), a failed exec (127) and death by a signal
// all come back as false.
bool runIn(const std::string& dir, const std::vector<std::string>& argv) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void mkdirs(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        // For "a/b/" this tries a, a/b and a/b/. The results are ignored, since mkdir fails on
        // folders that already exist.
        if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
    }
}

void list(const std::string& root, const std::string& rel, std::map<std::string, std::string>* out) {
    DIR* d = opendir((root + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        const std::string r = rel.empty() ? e->d_name : rel + "/" + e->d_name;
        struct stat st {};
        // lstat looks at the link itself, so the recursion never follows one out of the tree or
        // round in a loop.
        lstat((root + r).c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            (*out)[r] = "<link>";
        } else if (S_ISDIR(st.st_mode)) {
            (*out)[r] = "<dir>";
            list(root, r, out);
        } else {
            (*out)[r] = corvel_test::readFile(root + r);
        }
    }
    closedir(d);
}

}  // namespace

bool run7z(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/7z"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runIn("", argv);
}

void makeSourceTree(const std::string& dir, size_t randomBytes) {
    mkdirs(dir + "scripts/ui");
    mkdirs(dir + "empty folder");
    mkdirs(dir + "données/ファイル");
    corvel_test::writeFile(dir + "scripts/main.lua", "print('hello')\n");
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "local value" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
    corvel_test::writeFile(dir + "scripts/ui/layout.lua", text);
    corvel_test::writeFile(dir + "scripts/empty.txt", "");
    corvel_test::writeFile(dir + "données/ファイル/名前.txt", "ünïcödé\n");
    corvel_test::writeFile(dir + "images.bin", download_test::randomBytes(randomBytes, 42));
}

std::map<std::string, std::string> listTree(const std::string& dir) {
    std::map<std::string, std::string> out;
    list(dir.back() == '/' ? dir : dir + "/", "", &out);
    return out;
}

const std::vector<ArchiveKind>& archiveKinds() {
    static const std::vector<ArchiveKind> kinds = {
        {"lzma2 solid", {"-m0=lzma2", "-ms=on"}},
        {"lzma2 non-solid", {"-m0=lzma2", "-ms=off"}},
        {"lzma solid", {"-m0=lzma", "-ms=on"}},
        {"lzma non-solid", {"-m0=lzma", "-ms=off"}},
        {"bcj + lzma2, solid by extension", {"-m0=BCJ", "-m1=LZMA2", "-ms=e"}},
    };
    return kinds;
}

bool makeArchive(const std::string& archive, const std::string& sourceDir, const std::vector<std::string>& switches) {
    std::vector<std::string> argv = {"/usr/bin/7z", "a", "-bd", "-y", archive};
    argv.insert(argv.end(), switches.begin(), switches.end());
    // The child has changed to sourceDir by then, so a relative archive path would be resolved
    // there too, inside the tree being packed.
    argv.push_back(".");
    return runIn(sourceDir, argv);
}

}  // namespace archive_test
