// Downloader figures for one 200 MB file on 127.0.0.1, each the median of
// a few runs, as ratios against a baseline measured in the same run:
//   1. nginx, uncapped:           CStableDownload (defaults) vs curl (one stream)
//                                 and aria2c -x16 -s16;
//   2. fault server, 10 MB/s per connection: CStableDownload vs aria2c;
//   3. nginx limit_rate 10m (per request): CStableDownload, curl, aria2c.
// Usage: bench_download [megabytes=200] [runs=3] [all|uncapped|capped|slow]

#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/download/CStableDownload.h"
#include "net/testing/TestServers.h"

// Times several ways of fetching the same file from local servers and prints each time as a
// multiple of a baseline. main makes a work directory, starts nginx, writes the file under its
// document root and starts a second server that caps each connection. Each tool has the same
// signature, removes the previous output, downloads to out.bin in workDir and returns seconds, or
// -1 on failure; median repeats it and row prints the result. workDir has to be set before any of
// them runs.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string workDir;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool runCommand(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which outlive the call, and the list must end in
    // a null pointer. No shell is involved, so arguments need no quoting.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    // posix_spawn does not search PATH, which is why callers give full paths.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal counts as failed, just like a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long long fileSize(const std::string& path) {
    // Opened at the end, so the read position is the size. A missing file gives -1, which matches
    // no expected size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long long>(in.tellg()) : -1;
}

void clearOutput() {
    // The side files go too: a tool that found one could resume the previous run and finish far
    // too early.
    for (const char* name : {"/out.bin", "/out.bin.download.cfg", "/out.bin.aria2"}) unlink((workDir + name).c_str());
}

// One timed download by each tool; -1 when it failed.
double ours(const std::string& url, long long expected) {
    clearOutput();
    auto t = Clock::now();
    CStableDownload d(url, workDir + "/out.bin");
    // The download runs in the background and is polled every millisecond, which adds about that
    // much to the time at worst.
    d.download();
    while (!d.isFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string msg;
    const double s = secondsSince(t);
    return d.getLastError(msg) == 0 && fileSize(workDir + "/out.bin") == expected ? s : -1;
}

double curl(const std::string& url, long long expected) {
    clearOutput();
    auto t = Clock::now();
    // curl exits with 0 even when the server answers with an error page, so the size check below
    // is what catches that.
    bool ok = runCommand({"/usr/bin/curl", "-s", "-o", workDir + "/out.bin", url});
    const double s = secondsSince(t);
    return ok && fileSize(workDir + "/out.bin") == expected ? s : -1;
}

double aria2c(const std::string& url, long long expected) {
    clearOutput();
    auto t = Clock::now();
    // The options keep user settings out, allow splitting down to 1 MiB pieces and skip
    // preallocating the file, which would otherwise be part of the time.
    bool ok = runCommand({"/usr/bin/aria2c", "--no-conf", "-q", "-x16", "-s16", "-k1M", "--file-allocation=none",
                          "--allow-overwrite=true", "-d", workDir, "-o", "out.bin", url});
    const double s = secondsSince(t);
    return ok && fileSize(workDir + "/out.bin") == expected ? s : -1;
}

// The floor for 16 KiB ranges: 16 threads, one reused handle each, taking
// the next range from a counter and pwrite-ing it; no checks, no side file.
size_t toFile(char* data, size_t size, size_t count, void* at) {
    // libcurl may deliver one range in several calls, so the offset moves on with each: for a
    // range at 16384, a first piece of 10000 bytes is followed by one written at 26384.
    auto* a = static_cast<std::pair<int, long long>*>(at);
    const ssize_t n = pwrite(a->first, data, size * count, a->second);
    if (n > 0) a->second += n;
    // Returning anything but the size offered makes libcurl abort the transfer, so a short write
    // ends up in failed.
    return n == static_cast<ssize_t>(size * count) ? size * count : 0;
}

double bareLoop(const std::string& url, long long expected) {
    clearOutput();
    const std::string out = workDir + "/out.bin";
    auto t = Clock::now();
    // All threads share this descriptor; pwrite carries its own offset, so they do not disturb
    // each other's position.
    const int fd = open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::atomic<long long> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            CURL* c = curl_easy_init();
            for (;;) {
                // The atomic counter hands each range to one thread. For 200,000,000 bytes the
                // last begins at 199,999,488 and holds 512 bytes.
                const long long begin = next.fetch_add(16384);
                if (begin >= expected) break;
                // HTTP ranges include their last byte, hence 16383 and expected - 1.
                const long long end = std::min(begin + 16383, expected - 1);
                std::pair<int, long long> at{fd, begin};
                const std::string range = std::to_string(begin) + "-" + std::to_string(end);
                curl_easy_setopt(c, CURLOPT_URL, url.c_str());
                curl_easy_setopt(c, CURLOPT_RANGE, range.c_str());
                // Keeps libcurl from using signals for timeouts, which does not work with several
                // threads.
                curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toFile);
                curl_easy_setopt(c, CURLOPT_WRITEDATA, &at);
                if (curl_easy_perform(c) != CURLE_OK) failed = true;
            }
            curl_easy_cleanup(c);
        });
    }
    // The descriptor may be closed only after every thread has finished writing.
    for (std::thread& th : threads) th.join();
    close(fd);
    const double s = secondsSince(t);
    return !failed && fileSize(out) == expected ? s : -1;
}

double median(double (*tool)(const std::string&, long long), const std::string& url, long long expected, int runs) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        double s = tool(url, expected);
        // One failed run fails the whole measurement instead of leaving a median of fewer runs.
        if (s < 0) return -1;
        v.push_back(s);
    }
    std::sort(v.begin(), v.end());
    // With 3 runs this is the middle one, v[1]; with 4 it is v[2], the slower of the two in the
    // middle.
    return v[v.size() / 2];
}

void row(const char* name, double seconds, double baseline, const char* baselineName) {
    if (seconds < 0) {
        std::printf("  %-34s failed\n", name);
    } else if (baseline > 0) {
        std::printf("  %-34s %7.3f s  %5.2fx %s\n", name, seconds, seconds / baseline, baselineName);
    } else {
        std::printf("  %-34s %7.3f s\n", name, seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string only = argc > 3 ? argv[3] : "all";
    // A name that matches no section runs none of them.
    auto section = [&](const char* name) { return only == "all" || only == name; };
    char tmpl[] = "/tmp/corvel-bench-download-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    workDir = tmpl;

    testservers::NginxTestServer nginx;
    std::string error;
    if (!nginx.start(workDir + "/nginx", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const long long size = megabytes * 1000 * 1000;
    {
        // The braces around this close the stream, so the file is completely written before
        // anything is served from it.
        std::ofstream out(nginx.htdocs() + "/files/big.bin", std::ios::binary);
        // The fixed seed gives the same bytes on every run.
        std::mt19937_64 rng(1);
        std::vector<uint64_t> block(1 << 16);
        for (long long written = 0; written < size;) {
            for (auto& x : block) x = rng();
            // Blocks are 65,536 x 8 = 524,288 bytes, and the last is cut to fit: 200 MB takes 381
            // full ones and 246,272 bytes more.
            const long long n = std::min<long long>(size - written, static_cast<long long>(block.size() * 8));
            out.write(reinterpret_cast<const char*>(block.data()), n);
            written += n;
        }
    }
    testservers::FaultTestServer fault;
    testservers::FaultTestServer::Options o;
    o.file = nginx.htdocs() + "/files/big.bin";
    // At this cap one connection needs 20 s for 200 MB, while 16 at once could do it in 1.25 s.
    o.bytesPerSecond = 10 * 1000 * 1000;
    if (!fault.start(o, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::printf("bench_download: %lld MB, median of %d runs\n", megabytes, runs);
    const std::string plain = nginx.url("/files/big.bin");
    if (section("uncapped")) {
    std::printf("nginx, uncapped (goal: CStableDownload <= 1.5x curl)\n");
    const double curlPlain = median(curl, plain, size, runs);
    row("curl (one stream)", curlPlain, 0, "");
    row("aria2c -x16 -s16", median(aria2c, plain, size, runs), curlPlain, "curl");
    row("bare 16-thread 16 KiB range loop", median(bareLoop, plain, size, runs), curlPlain, "curl");
    row("CStableDownload (16 x 16 KiB)", median(ours, plain, size, runs), curlPlain, "curl");

    }
    if (section("capped")) {
    std::printf("fault server, 10 MB/s per connection (goal: CStableDownload <= 1.0x aria2c)\n");
    // The final 1 means a single run; the runs argument applies to the uncapped section.
    const double ariaCapped = median(aria2c, fault.url(), size, 1);
    row("aria2c -x16 -s16", ariaCapped, 0, "");
    row("CStableDownload (16 x 16 KiB)", median(ours, fault.url(), size, 1), ariaCapped, "aria2c");

    }
    if (section("slow")) {
    std::printf("nginx limit_rate 10m (per request)\n");
    const std::string slow = nginx.url("/slow/big.bin?r=10m");
    const double ariaSlow = median(aria2c, slow, size, 1);
    row("aria2c -x16 -s16", ariaSlow, 0, "");
    row("curl (one stream)", median(curl, slow, size, 1), ariaSlow, "aria2c");
    row("CStableDownload (16 x 16 KiB)", median(ours, slow, size, 1), ariaSlow, "aria2c");
    }

    clearOutput();
    // nginx works inside workDir, so it is stopped before the directory is removed.
    nginx.stop();
    fault.stop();
    runCommand({"/bin/rm", "-rf", workDir});
    return 0;
}
