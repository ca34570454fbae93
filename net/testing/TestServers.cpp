/*
 * Runs the HTTP servers that tests talk to as child processes on the loopback address, and offers
 * small HTTP, file and hex helpers. Each server class builds a command line, hands it to a
 * ChildProcess and returns from start once the server is reachable. The Python and fault servers
 * choose their own port and report it through a pipe on their standard output, while nginx is
 * given a port in a generated configuration and is probed until it accepts. Every start first
 * stops the previous run, and a URL is meaningful only between a successful start and the next
 * stop.
 */
#include "net/testing/TestServers.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace testservers {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxHelperAnswer = 64 * 1024 * 1024;
constexpr size_t kMaxFileRead = 512 * 1024 * 1024;

// Creates each prefix that ends before a slash or at the end of the path: "/a/b" gives "/a", then
// "/a/b". Starting at 1 keeps a leading slash from producing an empty name. Existing directories
// are accepted, so a prefix can be reused.
bool makeDirs(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

bool portAccepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// libcurl's write callback. Returning less than it was given makes libcurl abort the transfer, so
// an answer over the limit ends as -1 from transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    if (body->size() + size * count > kMaxHelperAnswer) return 0;
    body->append(data, size * count);
    return size * count;
}

// Returns the HTTP status, or -1 if the transfer did not complete. A 404 or 503 is a completed
// transfer and comes back as that number. The answer is appended to body, so callers that want it
// alone pass an empty string.
int transfer(const std::string& url, const std::string* postData, std::string* body) {
    CURL* curl = curl_easy_init();
    if (!curl) return -1;
    std::string sink;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a process
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    // collect dereferences its target, so a caller without interest in the body still needs a
    // string behind it.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body ? body : &sink);
    if (postData) {
        // libcurl does not copy this data, so it has to stay alive until the transfer is done. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postData->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postData->size()));
    }
    long code = -1;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    return static_cast<int>(code);
}

bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

bool readFile(const std::string& path, std::string* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content->clear();
    char buffer[65536];
    // A file longer than the limit is cut there and still counts as read. If the file can not be
    // opened, content keeps its old value.
    while (in && content->size() < kMaxFileRead) {
        in.read(buffer, sizeof buffer);
        content->append(buffer, static_cast<size_t>(in.gcount()));
    }
    return true;
}

// Reads the "PORT n" line a server prints on its standard output.
bool readPortLine(int fd, int* port, std::string* line) {
    // One deadline covers the whole line, and each poll gets only the time that is left, so a
    // server that prints slowly can not extend the wait. If the child exits, read reports end of
    // file and the wait ends early. What has arrived stays in line for the error message.
    auto deadline = Clock::now() + std::chrono::seconds(15);
    while (line->find('\n') == std::string::npos && line->size() < 128) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) break;
        char c;
        if (read(fd, &c, 1) != 1) break;
        *line += c;
    }
    return std::sscanf(line->c_str(), "PORT %d", port) == 1 && *port > 0;
}

}  // namespace

// Binding to port zero makes the kernel choose a free port, which is released again before
// returning. Another process can take it before the caller does, so callers must be ready to
// retry. Returns -1 on failure.
int unusedLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    close(fd);
    return port;
}

// True means that the fork worked, not that the program runs: a failed execv shows only as exit
// status 127 in the child. Callers therefore wait for a port line or a connection. On success the
// caller owns the descriptor stored in stdoutFd.
bool ChildProcess::start(const std::vector<std::string>& argv, int* stdoutFd) {
    stop();
    if (argv.empty()) return false;
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile, where a stray
    // write end would delay end of file. The copy that dup2 makes in the child does not carry the
    // flag and so survives execv.
    if (stdoutFd && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    // Built before the fork because allocating memory in the child is not async-signal-safe. The
    // pointers refer to the strings in argv.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        if (stdoutFd) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls until exec: the parent has threads.
        setpgid(0, 0);
        // Linux kills the child when the thread that forked it ends, so that thread has to outlive
        // the server.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come; a changed parent
        // id reveals that case.
        if (getppid() != parent) _exit(127);
        if (stdoutFd) dup2(pipeFds[1], STDOUT_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    // Both sides set the group, so it exists whichever runs first and stop can signal it at once.
    // If the child has already called execv this call fails, but then the child has set the group
    // itself.
    setpgid(pid, pid);
    pid_ = pid;
    if (stdoutFd) {
        // While the parent held the write end, reading would never report end of file after the
        // child's exit.
        close(pipeFds[1]);
        *stdoutFd = pipeFds[0];
    }
    return true;
}

// Asks the whole process group to end, waits up to 3 seconds, then kills it. waitpid also reaps
// the child, after which its number may be reused, so pid_ is reset and a second stop does
// nothing.
void ChildProcess::stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
}

// The -u switch turns off Python's output buffering, so the port line reaches the pipe as soon as
// it is printed.
bool PythonTestServer::start(const std::vector<std::string>& args, std::string* error) {
    stop();
    std::vector<std::string> argv = {CORVEL_PYTHON3, "-u", CORVEL_TEST_SERVER_SCRIPT};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!process_.start(argv, &stdout_)) {
        if (error) *error = "can not start " + argv[0];
        return false;
    }
    std::string line;
    if (!readPortLine(stdout_, &port_, &line)) {
        if (error) *error = "test server did not report its port: [" + line + "]";
        stop();
        return false;
    }
    return true;
}

// The read end stays open until the process has ended, because a server printing to a pipe without
// a reader would get an error or SIGPIPE.
void PythonTestServer::stop() {
    process_.stop();
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
    port_ = 0;
}

std::string PythonTestServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

// Returns an empty string when the request fails, since the status is not passed on.
std::string PythonTestServer::record() const {
    std::string body;
    httpGet(url("/_record"), &body);
    return body;
}

void PythonTestServer::clearRecord() const { httpPost(url("/_record/clear"), "", nullptr); }

bool PythonTestServer::configure(const std::string& json) const { return httpPost(url("/_set"), json, nullptr) == 200; }

bool NginxTestServer::start(const std::string& prefixDir, std::string* error) {
    stop();
    prefix_ = prefixDir;
    for (const char* sub : {"/logs", "/tmp", "/htdocs/files", "/htdocs/html200", "/htdocs/errpages"}) {
        if (!makeDirs(prefix_ + sub)) {
            if (error) *error = "can not create " + prefix_ + sub;
            return false;
        }
    }
    writeFile(htdocs() + "/errpages/404.html", "<html><body><h1>404 Not Found</h1></body></html>\n");

    // The chosen port can be lost before nginx binds it, so each attempt picks a new port and
    // rewrites the configuration.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = unusedLoopbackPort();
        const std::string& p = prefix_;
        // With "daemon off" nginx stays the process that was forked, so pid_ remains the one to
        // signal. Under /slow/ the query sets the speed: "?r=100k" limits to 100k per second,
        // while a missing or malformed value maps to 0, meaning no limit. /norange/ serves the
        // same files as /files/ but ignores ranges, and /close drops the connection without a
        // response.
        std::ostringstream conf;
        // Single process: no worker to switch user, nothing left behind if
        // the test process dies.
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << p << "/nginx.pid;\n"
             << "error_log " << p << "/logs/error.log info;\n"
             << "events { worker_connections 256; }\n"
             << "http {\n"
             << "  access_log " << p << "/logs/access.log;\n"
             << "  client_body_temp_path " << p << "/tmp/body;\n"
             << "  proxy_temp_path " << p << "/tmp/proxy;\n"
             << "  fastcgi_temp_path " << p << "/tmp/fastcgi;\n"
             << "  uwsgi_temp_path " << p << "/tmp/uwsgi;\n"
             << "  scgi_temp_path " << p << "/tmp/scgi;\n"
             << "  types { text/plain txt; text/html html; application/octet-stream bin; }\n"
             << "  default_type application/octet-stream;\n"
             << "  map $arg_r $rate { default 0; ~^[0-9]+[km]?$ $arg_r; }\n"
             << "  server {\n"
             << "    listen 127.0.0.1:" << port_ << ";\n"
             << "    root " << p << "/htdocs;\n"
             << "    error_page 404 /errpages/404.html;\n"
             << "    location /files/ { }\n"
             << "    location /errpages/ { internal; }\n"
             << "    location /norange/ { alias " << p << "/htdocs/files/; max_ranges 0; }\n"
             << "    location /slow/ { alias " << p << "/htdocs/files/; limit_rate $rate; }\n"
             << "    location /redirect/ { rewrite ^/redirect/(.*)$ /files/$1 redirect; }\n"
             << "    location /html200/ { types { } default_type text/html; }\n"
             << "    location = /close { return 444; }\n"
             << "  }\n"
             << "}\n";
        if (!writeFile(p + "/nginx.conf", conf.str())) {
            if (error) *error = "can not write " + p + "/nginx.conf";
            return false;
        }
        // The -e option sends messages from before the configuration is read to the same log that
        // is quoted when all attempts fail.
        if (!process_.start({"/usr/sbin/nginx", "-p", p, "-c", p + "/nginx.conf", "-e", p + "/logs/error.log"},
                            nullptr)) {
            if (error) *error = "can not start nginx";
            return false;
        }
        auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline) {
            if (portAccepts(port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        process_.stop();  // most likely the port was taken meanwhile
    }
    std::string log;
    readFile(prefix_ + "/logs/error.log", &log);
    if (error) *error = "nginx did not start: " + log;
    port_ = 0;
    return false;
}

void NginxTestServer::stop() {
    process_.stop();
    port_ = 0;
}

std::string NginxTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// The options are kept because loggedRanges needs the log path later, even after stop. Fault
// settings are passed on only when a fault is named, and a rate only when it is positive.
bool FaultTestServer::start(const Options& options, std::string* error) {
    stop();
    options_ = options;
    std::vector<std::string> argv = {CORVEL_FAULT_SERVER, "--file", options.file};
    if (options.bytesPerSecond > 0) argv.insert(argv.end(), {"--rate", std::to_string(options.bytesPerSecond)});
    if (!options.fault.empty()) {
        argv.insert(argv.end(), {"--fault", options.fault, "--every", std::to_string(options.every), "--drop-after",
                                 std::to_string(options.dropAfter), "--stall-ms", std::to_string(options.stallMs)});
    }
    if (!options.log.empty()) argv.insert(argv.end(), {"--log", options.log});
    if (!process_.start(argv, &stdout_)) {
        if (error) *error = "can not start " + argv[0];
        return false;
    }
    std::string line;
    if (!readPortLine(stdout_, &port_, &line)) {
        if (error) *error = "fault server did not report its port: [" + line + "]";
        stop();
        return false;
    }
    return true;
}

void FaultTestServer::stop() {
    process_.stop();
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
    port_ = 0;
}

std::string FaultTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Gives one entry per request in the order the server logged them, with "-" for a request without
// a Range header. The server appends to its log, so a path used before also yields the lines of
// earlier runs.
std::vector<std::string> FaultTestServer::loggedRanges() const {
    std::vector<std::string> lines;
    std::string text;
    if (options_.log.empty() || !readFile(options_.log, &text)) return lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

int httpGet(const std::string& url, std::string* body) { return transfer(url, nullptr, body); }

int httpPost(const std::string& url, const std::string& data, std::string* body) { return transfer(url, &data, body); }

// Writes the high half of each byte first, so 0x0a becomes "0a". The bytes must be unsigned for
// the shift to stay within the 16 digits.
std::string hexBytes(const unsigned char* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace testservers
