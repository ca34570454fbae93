#pragma once
// Loopback servers for the network tests and benchmarks: the Python test
// server (http_test_server.py beside this file) and nginx with a prefix
// directory of its own. Each object owns one child process; it waits for the
// server to accept connections in start() and kills it in stop() or its
// destructor, and the child also dies with the process that started it.

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testservers {

// A loopback port that was free a moment ago (bound to port 0, then closed):
// nothing listens there, so a connection is refused.
int unusedLoopbackPort();

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (a path) with the arguments; when stdoutFd is non-null
    // it receives the read end of the child's standard output.
    bool start(const std::vector<std::string>& argv, int* stdoutFd);
    // SIGTERM, then SIGKILL after a grace period; waits for the child.
    void stop();
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class PythonTestServer {
public:
    ~PythonTestServer() { stop(); }
    // Extra arguments, e.g. {"--request-key", hex}. Waits (up to 15 s) for
    // the "PORT n" line.
    bool start(const std::vector<std::string>& args = {}, std::string* error = nullptr);
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery) const;

    // What the server received, as the JSON text of GET /_record.
    std::string record() const;
    void clearRecord() const;
    // POST /_set with a JSON object (logging server behaviour).
    bool configure(const std::string& json) const;

private:
    ChildProcess process_;
    int stdout_ = -1;
    int port_ = 0;
};

class NginxTestServer {
public:
    ~NginxTestServer() { stop(); }
    // Writes nginx.conf under prefixDir (created), serves prefixDir/htdocs,
    // waits (up to 15 s) until the port accepts connections.
    //   /files/...      static files of htdocs/files (byte ranges work)
    //   /norange/...    the same files, ranges ignored (always 200)
    //   /slow/...?r=R   the same files at R bytes/s (e.g. r=200k)
    //   /redirect/...   302 to /files/...
    //   /html200/...    any file of htdocs/html200 served as text/html
    //   /close          connection closed without an answer
    //   anything missing: 404 with htdocs/errpages/404.html
    bool start(const std::string& prefixDir, std::string* error = nullptr);
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::string htdocs() const { return prefix_ + "/htdocs"; }

private:
    ChildProcess process_;
    std::string prefix_;
    int port_ = 0;
};

// The C++ fault server (FaultServer.cpp beside this file): one file at every
// path, with ranges, keep-alive, a per-connection rate cap and a fault in
// every k-th request (kinds listed in FaultServer.cpp).
class FaultTestServer {
public:
    struct Options {
        std::string file;
        long long bytesPerSecond = 0;  // per connection; 0 = uncapped
        std::string fault;             // empty = none
        int every = 0;
        long long dropAfter = 1000;
        int stallMs = 3000;
        std::string log;  // ranges asked for, one a line ("-" without a range)
    };
    ~FaultTestServer() { stop(); }
    bool start(const Options& options, std::string* error = nullptr);
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& path = "/file") const;
    // The log's lines so far.
    std::vector<std::string> loggedRanges() const;

private:
    ChildProcess process_;
    Options options_;
    int stdout_ = -1;
    int port_ = 0;
};

// Small blocking libcurl helpers for assertions (not the code under test).
// Returns the HTTP status, or -1 when the transfer failed.
int httpGet(const std::string& url, std::string* body);
int httpPost(const std::string& url, const std::string& data, std::string* body);

// Lower-case hex of the bytes, as the servers' key arguments take them.
std::string hexBytes(const unsigned char* bytes, size_t n);

}  // namespace testservers
