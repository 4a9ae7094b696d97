// A loopback HTTPS server for the network tests: cpp-httplib on 127.0.0.1
// (a port of its own) with routes each test scripts, request counts, and
// the transport configuration that reaches it under the test hosts' names
// with the test authority trusted. Stops when it goes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/services/net/pki.hpp"
#include "services/update/net/curl.hpp"

namespace httplib {
class SSLServer;
}

namespace morvek_test::net {

struct Route {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<const std::string> body = std::make_shared<const std::string>();
    std::chrono::milliseconds delay{0};        // before the first byte
    std::optional<std::size_t> stall_after;    // this many bytes, then nothing until the server stops
    bool endless = false;                      // a body that never ends
    std::chrono::milliseconds pace{0};         // between 64 KiB pieces
    std::optional<std::string> etag;           // sent; a matching If-None-Match gets 304
    std::optional<std::string> last_modified;  // sent
    bool ranges = true;                        // a Range gets 206 (416 past the end); else ignored
    std::optional<std::string> redirect;       // 302 to this address
    std::optional<std::size_t> generated;      // a body of this many pattern bytes, never held whole

    static Route text(std::string body, int status = 200);
};

enum class Tls { Modern, OnlyTls10 };

class Server {
public:
    explicit Server(const Leaf& leaf = pki().good, Tls tls = Tls::Modern);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void route(const std::string& path, Route r);
    // Requests that reached the path so far.
    int count(const std::string& path) const;
    // The Range header of the path's last request (empty when none).
    std::string last_range(const std::string& path) const;
    // The values of the header `name` (any case) as the path's last request
    // carried them, one a line it came in.
    std::vector<std::string> last_header(const std::string& path, const std::string& name) const;
    int port() const { return port_; }

    // Trusts the test authority, maps every test host to this server and
    // refuses every other address; stalls show after `stall`.
    update::net::Config config(std::chrono::milliseconds stall = std::chrono::milliseconds(400)) const;

private:
    struct Seen {
        int count = 0;
        std::string range;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::map<std::string, Route> routes_;
    std::map<std::string, Seen> seen_;
};

// A hand-written TLS server that answers every request with the same raw
// bytes and closes: replies no well-behaved server would send.
class RawServer {
public:
    explicit RawServer(std::string reply);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    int port() const { return port_; }
    update::net::Config config() const;

private:
    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// "host:443:127.0.0.1:{port}" for every test host.
std::vector<std::string> connect_to_port(int port);

}  // namespace morvek_test::net
