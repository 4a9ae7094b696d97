#include "support/services/net/server.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "core/text/ascii.hpp"

namespace morvek_test::net {

namespace {

constexpr std::size_t PIECE = 65536;

bool sleep_unless(const std::atomic<bool>& stopping, std::chrono::milliseconds d) {
    auto end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end) {
        if (stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping;
}

// "bytes=a-" or "bytes=a-b": the start, when it reads.
std::optional<std::size_t> range_start(const std::string& h) {
    if (h.rfind("bytes=", 0) != 0) return std::nullopt;
    std::size_t v = 0, i = 6;
    if (i >= h.size() || h[i] < '0' || h[i] > '9') return std::nullopt;
    for (; i < h.size() && h[i] >= '0' && h[i] <= '9'; ++i) v = v * 10 + static_cast<std::size_t>(h[i] - '0');
    return v;
}

}  // namespace

Route Route::text(std::string body, int status) {
    Route r;
    r.status = status;
    r.body = std::make_shared<const std::string>(std::move(body));
    return r;
}

std::vector<std::string> connect_to_port(int port) {
    std::vector<std::string> out;
    for (const auto& h : test_hosts()) out.push_back(h + ":443:127.0.0.1:" + std::to_string(port));
    return out;
}

Server::Server(const Leaf& leaf, Tls tls) {
    if (tls == Tls::Modern) {
        server_ = std::make_unique<httplib::SSLServer>(leaf.cert.c_str(), leaf.key.c_str());
    } else {
        std::string cert = leaf.cert.string(), key = leaf.key.string();
        server_ = std::make_unique<httplib::SSLServer>([cert, key](SSL_CTX& ctx) {
            SSL_CTX_set_security_level(&ctx, 0);
            SSL_CTX_set_min_proto_version(&ctx, TLS1_VERSION);
            SSL_CTX_set_max_proto_version(&ctx, TLS1_VERSION);
            return SSL_CTX_use_certificate_file(&ctx, cert.c_str(), SSL_FILETYPE_PEM) == 1 &&
                   SSL_CTX_use_PrivateKey_file(&ctx, key.c_str(), SSL_FILETYPE_PEM) == 1;
        });
    }
    if (!server_->is_valid()) throw std::runtime_error("the test server does not start");
    server_->set_keep_alive_max_count(1);
    // A POST (the services' posts) meets the same routes as a GET.
    const auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        Route r;
        {
            std::lock_guard guard(lock_);
            Seen& s = seen_[req.path];
            ++s.count;
            s.range = req.get_header_value("Range");
            s.headers.assign(req.headers.begin(), req.headers.end());
            auto it = routes_.find(req.path);
            if (it == routes_.end()) {
                res.status = 404;
                res.set_content("no route", "text/plain");
                return;
            }
            r = it->second;
        }
        // The route decides about ranges, not the library.
        const_cast<httplib::Request&>(req).ranges.clear();
        if (r.delay.count() > 0 && !sleep_unless(stopping_, r.delay)) return;
        for (const auto& [k, v] : r.headers) res.set_header(k, v);
        if (r.etag) res.set_header("ETag", *r.etag);
        if (r.last_modified) res.set_header("Last-Modified", *r.last_modified);
        if (r.redirect) {
            res.status = 302;
            res.set_header("Location", *r.redirect);
            return;
        }
        if (r.etag && req.get_header_value("If-None-Match") == *r.etag) {
            res.status = 304;
            return;
        }
        res.status = r.status;
        auto body = r.body;
        std::size_t start = 0;
        if (r.ranges && r.status == 200 && req.has_header("Range")) {
            auto from = range_start(req.get_header_value("Range"));
            if (from && *from >= body->size()) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(body->size()));
                return;
            }
            if (from) {
                start = *from;
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                    std::to_string(body->size() - 1) + "/" +
                                                    std::to_string(body->size()));
            }
        }
        std::atomic<bool>* stopping = &stopping_;
        if (r.generated) {
            res.set_content_provider(*r.generated, "application/octet-stream",
                                     [stopping](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         static const std::string piece = [] {
                                             std::string p(PIECE, '\0');
                                             for (std::size_t i = 0; i < PIECE; ++i) p[i] = static_cast<char>(i * 131);
                                             return p;
                                         }();
                                         if (*stopping) return false;
                                         std::size_t at = offset % PIECE;
                                         return sink.write(piece.data() + at, std::min(length, PIECE - at));
                                     });
            return;
        }
        if (r.endless) {
            const auto pace = r.pace;
            res.set_chunked_content_provider("application/octet-stream",
                                             [stopping, pace](std::size_t offset, httplib::DataSink& sink) {
                                                 static const std::string piece(PIECE, 'x');
                                                 if (*stopping) return false;
                                                 if (pace.count() > 0 && offset > 0 && !sleep_unless(*stopping, pace))
                                                     return false;
                                                 return sink.write(piece.data(), piece.size());
                                             });
            return;
        }
        if (!r.stall_after && r.pace.count() == 0 && body->size() - start < PIECE * 16) {
            res.set_content(body->substr(start), "application/octet-stream");
            return;
        }
        std::size_t total = body->size() - start;
        auto stall_after = r.stall_after;
        auto pace = r.pace;
        res.set_content_provider(total, "application/octet-stream",
                                 [body, start, stall_after, pace, stopping](std::size_t offset, std::size_t length,
                                                                            httplib::DataSink& sink) {
                                     if (stall_after && offset >= *stall_after) {
                                         while (!*stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         return false;
                                     }
                                     std::size_t n = std::min(length, PIECE);
                                     if (stall_after) n = std::min(n, *stall_after - offset);
                                     if (pace.count() > 0 && offset > 0 && !sleep_unless(*stopping, pace)) return false;
                                     return sink.write(body->data() + start + offset, n);
                                 });
    };
    server_->Get(".*", answer);
    server_->Post(".*", answer);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server has no port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Server::~Server() {
    stopping_ = true;
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void Server::route(const std::string& path, Route r) {
    std::lock_guard guard(lock_);
    routes_[path] = std::move(r);
}

int Server::count(const std::string& path) const {
    std::lock_guard guard(lock_);
    auto it = seen_.find(path);
    return it == seen_.end() ? 0 : it->second.count;
}

std::string Server::last_range(const std::string& path) const {
    std::lock_guard guard(lock_);
    auto it = seen_.find(path);
    return it == seen_.end() ? std::string() : it->second.range;
}

std::vector<std::string> Server::last_header(const std::string& path, const std::string& name) const {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    auto it = seen_.find(path);
    if (it == seen_.end()) return out;
    for (const auto& [k, v] : it->second.headers)
        if (text::ascii::iequals(k, name)) out.push_back(v);
    return out;
}

update::net::Config Server::config(std::chrono::milliseconds stall) const {
    update::net::Config c;
    c.ca_file = pki().ca;
    c.connect_to = connect_to_port(port_);
    c.loopback_only = true;
    c.stall_window = stall;
    return c;
}

RawServer::RawServer(std::string reply) : reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 4) != 0)
        throw std::runtime_error("the raw test server does not start");
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(ctx, pki().good.cert.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(ctx, pki().good.key.c_str(), SSL_FILETYPE_PEM);
        // Bounded: a handful of connections, each answered at once.
        for (int served = 0; served < 16 && !stopping_;) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++served;
            timeval tv{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            SSL* ssl = SSL_new(ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                std::string request;
                char buf[4096];
                while (request.find("\r\n\r\n") == std::string::npos) {
                    int n = SSL_read(ssl, buf, sizeof buf);
                    if (n <= 0) break;
                    request.append(buf, static_cast<std::size_t>(n));
                }
                SSL_write(ssl, reply_.data(), static_cast<int>(reply_.size()));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(fd);
        }
        SSL_CTX_free(ctx);
    });
}

RawServer::~RawServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

update::net::Config RawServer::config() const {
    update::net::Config c;
    c.ca_file = pki().ca;
    c.connect_to = connect_to_port(port_);
    c.loopback_only = true;
    c.stall_window = std::chrono::milliseconds(400);
    return c;
}

}  // namespace morvek_test::net
