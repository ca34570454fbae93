// A loopback HTTP/1.1 file server for the downloader's tests and
// benchmarks. It serves one file at every path, with byte ranges and keep-
// alive, optionally capped per connection (token bucket), and injects one
// kind of fault into every k-th request. Prints "PORT n" once it listens.
//
//   corvel_fault_server --file PATH [--rate BYTES_PER_S] [--fault KIND
//       --every K] [--drop-after N] [--stall-ms MS] [--log PATH]
//
// Faults: drop (close after N body bytes), short (a body half as long as
// its range, announced so), empty (no body), excess (64 bytes more than the
// range), shift (Content-Range one byte later), total (another total),
// status200 (the whole file with 200), html503 (a 503 HTML page), stall
// (headers, then silence for MS, then close), hugetotal (a total of
// 3000000000 bytes, past what 32 bits hold).
// --log appends one line per request: the Range header's value, or "-".

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string file;
    long long rate = 0;
    std::string fault;
    long long every = 0;
    long long dropAfter = 1000;
    long long stallMs = 3000;
    std::string log;
};

// main sets the options, the mapping, its size and the log file before it starts the first
// connection thread, and nothing changes them afterwards, so the threads read them without a lock.
// The request counter changes while they run and is therefore atomic.
Options options;
const char* fileData = nullptr;
long long fileSize = 0;
std::atomic<long long> requestCount{0};
std::mutex logMutex;
FILE* logFile = nullptr;

// Tokens are bytes that may be sent now. They grow with elapsed time and belong to one connection,
// so two parallel connections at rate 50000 can receive 100000 bytes per second together.
class TokenBucket {
public:
    explicit TokenBucket(long long rate) : rate_(rate), tokens_(0), last_(Clock::now()) {}
    void take(long long n) {
        // A rate of zero or less means no limit, and this early return also keeps the division
        // below from seeing a zero rate.
        if (rate_ <= 0) return;
        for (;;) {
            auto now = Clock::now();
            tokens_ += std::chrono::duration<double>(now - last_).count() * double(rate_);
            last_ = now;
            // The cap keeps an idle connection from saving up more than a tenth of a second of
            // traffic, but it must not fall below n or the loop would never end. At rate 50000 a
            // tenth is 5000, so a 16384 byte chunk raises the cap to 16384 and takes about 0.33 s
            // from empty.
            tokens_ = std::min<double>(tokens_, std::max<long long>(rate_ / 10, n));
            if (tokens_ >= double(n)) {
                tokens_ -= double(n);
                return;
            }
            const double wait = (double(n) - tokens_) / double(rate_);
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }

private:
    long long rate_;
    double tokens_;
    Clock::time_point last_;
};

// A send may accept only part of the data, so this loops until all of it is handed over. False
// means that the connection is no longer usable and the caller must give it up.
bool sendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = send(fd, data, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Small chunks spread a capped body evenly over time. The tokens are taken before each send, so
// the cap holds from the first byte.
bool sendBody(int fd, TokenBucket& bucket, const char* data, long long n) {
    const long long chunk = 16384;
    for (long long at = 0; at < n; at += chunk) {
        const long long len = std::min(chunk, n - at);
        bucket.take(len);
        if (!sendAll(fd, data + at, static_cast<size_t>(len))) return false;
    }
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns false when the connection is to be closed.
bool answer(int fd, TokenBucket& bucket, const std::string& head) {
    // The count runs over all connections and starts at 1. With every = 3, requests 3, 6 and 9 get
    // the fault, whichever connection they arrive on.
    const long long number = ++requestCount;
    std::string rangeValue = "-";
    bool keepAlive = head.find("HTTP/1.1") != std::string::npos;
    // Each pass handles the line between two CRLFs, starting behind the request line. This relies
    // on serve leaving the CRLF of the last header line in head; without it that line would be
    // skipped.
    size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos && lineStart + 2 < head.size()) {
        size_t lineEnd = head.find("\r\n", lineStart + 2);
        if (lineEnd == std::string::npos) break;
        std::string line = head.substr(lineStart + 2, lineEnd - lineStart - 2);
        std::string l = lower(line);
        if (l.compare(0, 6, "range:") == 0) {
            rangeValue = line.substr(6);
            rangeValue.erase(0, rangeValue.find_first_not_of(' '));
        } else if (l.compare(0, 11, "connection:") == 0 && l.find("close") != std::string::npos) {
            keepAlive = false;
        }
        lineStart = lineEnd;
    }
    if (logFile) {
        // The lock keeps lines of parallel connections whole. The flush comes before any byte of
        // the answer, so a client that has its response can already find its request in the log.
        std::lock_guard<std::mutex> g(logMutex);
        std::fprintf(logFile, "%s\n", rangeValue.c_str());
        std::fflush(logFile);
    }
    const bool faulty = options.every > 0 && number % options.every == 0;
    const std::string fault = faulty ? options.fault : "";

    long long begin = 0, end = fileSize - 1;
    bool ranged = false;
    if (rangeValue != "-") {
        long long b = -1, e = -1;
        // One parsed number is enough: "bytes=900-" leaves e at -1 and runs to the end of the
        // file. For a file of 1000 bytes, "bytes=900-2000" becomes 900 to 999. A suffix such as
        // "bytes=-500" parses as a negative start, so it counts as no range and gets the whole
        // file.
        if (std::sscanf(rangeValue.c_str(), "bytes=%lld-%lld", &b, &e) >= 1 && b >= 0) {
            ranged = true;
            begin = b;
            end = (e < 0 || e >= fileSize) ? fileSize - 1 : e;
        }
    }
    char header[512];
    // This comes before the range is looked at, so the error page also replaces answers to
    // requests without a range. The page bypasses the token bucket.
    if (fault == "html503") {
        const char* page = "<html><body><h1>503 Service Unavailable</h1></body></html>\n";
        std::snprintf(header, sizeof header,
                      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/html\r\nContent-Length: %zu\r\n\r\n",
                      std::strlen(page));
        return sendAll(fd, header, std::strlen(header)) && sendAll(fd, page, std::strlen(page)) && keepAlive;
    }
    // Requests without a usable range end here, so the faults tested further down apply only to
    // ranged requests.
    if (!ranged || fault == "status200") {
        std::snprintf(header, sizeof header, "HTTP/1.1 200 OK\r\nContent-Length: %lld\r\n\r\n", fileSize);
        return sendAll(fd, header, std::strlen(header)) && sendBody(fd, bucket, fileData, fileSize) && keepAlive;
    }
    if (begin >= fileSize) {
        std::snprintf(header, sizeof header,
                      "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */%lld\r\nContent-Length: 0\r\n\r\n",
                      fileSize);
        return sendAll(fd, header, std::strlen(header)) && keepAlive;
    }
    // Both ends of a byte range are inclusive: 900 to 999 is 100 bytes.
    long long length = end - begin + 1;
    long long shownBegin = begin, total = fileSize, bodyLength = length, extra = 0;
    // Asked for 100 to 199, the server announces 101 to 199 and sends those 99 bytes, so the
    // answer is consistent in itself but not what was requested. A range of one byte would have
    // nothing left after the shift and is answered normally.
    if (fault == "shift" && begin < end) {
        shownBegin = begin + 1;
        bodyLength = length - 1;
    } else if (fault == "total") {
        total = fileSize + 1;
    } else if (fault == "hugetotal") {
        total = 3000000000LL;
    } else if (fault == "short") {
        // The Content-Range keeps the full span while Content-Length shrinks: a range of 100 bytes
        // gets 50, and a range of one byte gets none.
        bodyLength = length / 2;
    } else if (fault == "empty") {
        bodyLength = 0;
    } else if (fault == "excess") {
        extra = 64;
    }
    std::snprintf(header, sizeof header,
                  "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes %lld-%lld/%lld\r\nContent-Length: %lld\r\n\r\n",
                  shownBegin, end, total, bodyLength + extra);
    if (!sendAll(fd, header, std::strlen(header))) return false;
    // Only this connection's thread sleeps; the others go on being served.
    if (fault == "stall") {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.stallMs));
        return false;
    }
    if (fault == "drop") {
        // The header has already promised bodyLength bytes, so closing after fewer leaves the
        // client with a truncated transfer. A body no longer than dropAfter is sent whole before
        // the close.
        sendBody(fd, bucket, fileData + shownBegin, std::min(bodyLength, options.dropAfter));
        return false;
    }
    if (!sendBody(fd, bucket, fileData + shownBegin, bodyLength)) return false;
    // The surplus is filler rather than file data, so nothing is read past the mapping when the
    // range ends at the end of the file. Content-Length already includes it, which keeps the next
    // response on the connection aligned.
    if (extra > 0) {
        std::string junk(static_cast<size_t>(extra), 'X');
        if (!sendAll(fd, junk.data(), junk.size())) return false;
    }
    return keepAlive;
}

// Runs on its own thread and owns fd, which it closes on every way out. The buffer outlives a
// single request because one recv can deliver the start of the next one too.
void serve(int fd) {
    int one = 1;
    // Header and body go out in separate sends, and Nagle's algorithm could hold back a small one
    // until the client acknowledges the one before.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    TokenBucket bucket(options.rate);
    std::string buffer;
    char chunk[8192];
    for (;;) {
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > 16384) {
                close(fd);
                return;
            }
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fd);
                return;
            }
            buffer.append(chunk, static_cast<size_t>(n));
        }
        // Of the blank line's four bytes, two stay in head to terminate its last line, but all
        // four leave the buffer.
        std::string head = buffer.substr(0, headEnd + 2);
        buffer.erase(0, headEnd + 4);
        if (!answer(fd, bucket, head)) break;
    }
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--file") options.file = value;
        else if (key == "--rate") options.rate = std::atoll(value.c_str());
        else if (key == "--fault") options.fault = value;
        else if (key == "--every") options.every = std::atoll(value.c_str());
        else if (key == "--drop-after") options.dropAfter = std::atoll(value.c_str());
        else if (key == "--stall-ms") options.stallMs = std::atoll(value.c_str());
        else if (key == "--log") options.log = value;
        else {
            std::fprintf(stderr, "fault server: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    int file = open(options.file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file < 0 || fstat(file, &st) != 0) {
        std::fprintf(stderr, "fault server: can not open %s\n", options.file.c_str());
        return 1;
    }
    fileSize = st.st_size;
    // mmap rejects a length of zero, so an empty file keeps a null fileData, which is never read
    // because its body has no bytes.
    if (fileSize > 0) {
        void* map = mmap(nullptr, static_cast<size_t>(fileSize), PROT_READ, MAP_PRIVATE, file, 0);
        if (map == MAP_FAILED) return 1;
        fileData = static_cast<const char*>(map);
    }
    if (!options.log.empty()) logFile = std::fopen(options.log.c_str(), "a");

    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, so the kernel picks a free one at bind; getsockname then writes it back
    // into addr for the PORT line.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 512) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::perror("fault server");
        return 1;
    }
    std::printf("PORT %d\n", ntohs(addr.sin_port));
    // Standard output is normally a pipe here and thus fully buffered, so without the flush the
    // process waiting for the port would see nothing.
    std::fflush(stdout);
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Errors such as running out of descriptors can persist, and the pause keeps the loop
            // from spinning until some connection closes.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        std::thread(serve, fd).detach();
    }
}
