// One download or one update in a process of its own, for tests that kill
// it (kill -9) and start it again.
//
//   net_download_helper download URL DST [--kill-at STAGE:N] [--loopback-resolver]
//   net_download_helper update JSON
//
// download prints "code N MESSAGE" at the end and exits 0 when N is 0.
// --kill-at ends the process with SIGKILL at the N-th time the side file
// save reaches STAGE (temp-written, temp-synced, renamed).
// --loopback-resolver first moves the process into a mount namespace whose
// /etc/resolv.conf names only 127.0.0.1 (exit 77 when that is not allowed),
// so a name lookup never leaves the machine.
// update prints "report CODE TEXT" per report and exits 0 after percent 200.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "net/download/CStableDownload.h"
#include "net/update/CUpdateClient.h"

namespace {

std::string killStage;
int killCountdown = 0;

void killAtStage(const char* stage) {
    if (killStage == stage && --killCountdown == 0) raise(SIGKILL);
}

bool useLoopbackResolver() {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    char path[] = "/tmp/corvel-resolv-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return false;
    const char text[] = "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";
    bool ok = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    close(fd);
    ok = ok && mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    unlink(path);
    return ok;
}

int runDownload(int argc, char** argv) {
    if (argc < 4) return 2;
    for (int i = 4; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--kill-at") && i + 1 < argc) {
            const std::string killArg = argv[++i];
            const size_t colon = killArg.find(':');
            killStage = killArg.substr(0, colon);
            killCountdown = colon == std::string::npos ? 1 : std::atoi(killArg.c_str() + colon + 1);
            download::sideFileStageHook = &killAtStage;
        } else if (!std::strcmp(argv[i], "--loopback-resolver")) {
            if (!useLoopbackResolver()) return 77;
        }
    }
    CStableDownload d(argv[2], argv[3]);
    d.download();
    while (!d.isFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string msg;
    const int code = d.getLastError(msg);
    std::printf("code %d %s\n", code, msg.c_str());
    return code == 0 ? 0 : 1;
}

int runUpdate(const char* json) {
    engine::Scheduler* s = engine::Director::getInstance()->getScheduler();
    bool finished = false;
    int lastCode = -1;
    bool complete = false;
    CUpdateClient::getInstance()->update(
        json,
        [&](const std::string& text, int code) {
            std::printf("report %d %s\n", code, text.c_str());
            std::fflush(stdout);
            lastCode = code;
            complete = text.find("\"percent\":200,") != std::string::npos;
        },
        [&] { finished = true; });
    while (!finished) {
        s->update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return lastCode == 0 && complete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 2 && !std::strcmp(argv[1], "download")) return runDownload(argc, argv);
    if (argc >= 3 && !std::strcmp(argv[1], "update")) return runUpdate(argv[2]);
    std::fprintf(stderr, "usage: net_download_helper download URL DST [--kill-at STAGE:N] | update JSON\n");
    return 2;
}
