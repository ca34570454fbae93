// Unpacking figures for a 100 MiB mixed archive (text files and
// incompressible data, LZMA2, solid): C7z::testIntegrity + C7z::extract
// against p7zip's `7z t` + `7z x` on the same archive, median of a few
// runs, printed as a ratio (goal: <= 1.2x 7z).
// Usage: bench_update [runs=3]

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "net/update/C7z.h"

// POSIX leaves this declaration to the program; run() passes it on so that child processes inherit
// the environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Starts argv[0] as a path, with no PATH search, and waits for it. Only a normal exit with status
// 0 gives true; a failed start or death by a signal gives false. Standard output is discarded,
// while standard error stays visible.
bool run(const std::vector<std::string>& argv, const std::string& dir = "") {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Declared outside the block because args points into these strings until posix_spawn has run.
    std::vector<std::string> shell;
    if (!dir.empty()) {
        // Spawning has no portable way to set a directory, so a shell does it: cd '/tmp/x/src' &&
        // '/usr/bin/7z' 'a' and so on. If cd fails the command is not run and the result is false.
        std::string command = "cd '" + dir + "' &&";
        for (const std::string& a : argv) command += " '" + a + "'";
        shell = {"/bin/sh", "-c", command};
        args.clear();
        for (const std::string& a : shell) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
    }
    pid_t pid;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // Blocks until the child ends, so a caller's clock covers its whole life.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// 60 MiB of script-like text in 600 files and 40 MiB of noise in 4.
void makeTree(const std::string& dir) {
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/scripts").c_str(), 0755);
    mkdir((dir + "/images").c_str(), 0755);
    // A fixed seed yields the same files on each run, which keeps archives comparable.
    std::mt19937_64 rng(5);
    for (int f = 0; f < 600; ++f) {
        std::string text;
        while (text.size() < 100 * 1024 + 256) {
            text += "local item" + std::to_string(rng() % 100000) + " = { id = " + std::to_string(rng() % 1000) +
                    ", name = \"card_" + std::to_string(rng() % 5000) + "\", weight = " +
                    std::to_string(rng() % 97) + " }\n";
        }
        // Sizes vary from 102400 to 102478 bytes (f % 7 = 6 adds 78). The loop above overshoots by
        // 256, so this only cuts and never pads with zero bytes.
        text.resize(100 * 1024 + (f % 7) * 13);
        writeFile(dir + "/scripts/s" + std::to_string(f) + ".lua", text);
    }
    for (int f = 0; f < 4; ++f) {
        std::string noise(10 * 1024 * 1024, '\0');
        // Fills eight bytes at a time; 10 MiB is a multiple of eight, so no tail stays zero.
        for (size_t i = 0; i + 8 <= noise.size(); i += 8) {
            const uint64_t x = rng();
            std::copy(reinterpret_cast<const char*>(&x), reinterpret_cast<const char*>(&x) + 8, &noise[i]);
        }
        writeFile(dir + "/images/atlas" + std::to_string(f) + ".bin", noise);
    }
}

// Sorts its own copy. An even count gives the upper middle value: 1, 2, 3, 4 gives 3. The list
// must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    // A writable array, since mkdtemp replaces the X characters in place with a unique name.
    char tmpl[] = "/tmp/corvel-bench-update-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string work = tmpl;
    makeTree(work + "/src");
    const std::string archive = work + "/res.7z";
    // Runs inside the source directory so that "." stores relative paths. Packing is not timed.
    if (!run({"/usr/bin/7z", "a", "-bd", "-y", "-m0=lzma2", "-ms=on", archive, "."}, work + "/src")) {
        std::fprintf(stderr, "bench_update: 7z a failed\n");
        return 1;
    }
    struct stat st {};
    stat(archive.c_str(), &st);
    std::printf("bench_update: 100 MiB in 604 files, archive %.1f MiB (LZMA2, solid), median of %d runs\n",
                double(st.st_size) / (1024 * 1024), runs);

    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        // Clears the previous round's output before the clock starts, so both sides unpack into
        // fresh directories.
        run({"/bin/rm", "-rf", work + "/a", work + "/b"});
        auto t = Clock::now();
        const bool ok = C7z::testIntegrity(archive, nullptr) && C7z::extract(archive, work + "/a", nullptr);
        ours.push_back(ok ? secondsSince(t) : -1);
        t = Clock::now();
        // This time includes starting two processes, one to test and one to extract.
        const bool ok7z = run({"/usr/bin/7z", "t", "-bd", archive}) &&
                          run({"/usr/bin/7z", "x", "-bd", "-y", "-o" + work + "/b", archive});
        theirs.push_back(ok7z ? secondsSince(t) : -1);
    }
    const double baseline = median(theirs), mine = median(ours);
    std::printf("  %-40s %7.3f s\n", "7z t + 7z x", baseline);
    // Below 1 means faster than 7z: 3.0 s against 2.5 s prints 1.20x.
    std::printf("  %-40s %7.3f s  %5.2fx 7z\n", "C7z::testIntegrity + C7z::extract", mine, mine / baseline);
    run({"/bin/rm", "-rf", work});
    return 0;
}
