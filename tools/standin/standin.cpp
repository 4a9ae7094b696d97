#include "standin.hpp"


#include <openssl/rand.h>

#include <fstream>

#include "services/cloud/http.hpp"
#include "services/cloud/http_dev.hpp"
#include "feed.hpp"
#include "core/diag/panic.hpp"
#include "core/digest/sha256.hpp"
#include "impl.hpp"
#include "core/platform/write_file.hpp"
#include "services/wire/cloud/save.hpp"

namespace standin {

namespace {

// Each route file adds its routes here; the files route comes last, as it
// takes every other GET.
void (*const ROUTES[])(Impl&) = {cloud_routes, analytics_routes};

}  // namespace

Impl::Impl(Options o)
    : options(std::move(o)), db(options.root / "standin.sqlite"), server(options.cert.c_str(), options.key.c_str()) {}

std::int64_t Impl::now() const {
    if (options.now) return options.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Impl::random_bytes(std::size_t n) {
    std::string raw;
    if (!options.repeatable) {
        raw.resize(n);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(n)) != 1)
            diag::panic("standin: no random bytes");
        return raw;
    }
    while (raw.size() < n) {
        const std::string hex = digest::sha256("standin " + std::to_string(drawn.fetch_add(1)));
        for (std::size_t i = 0; i + 1 < hex.size() && raw.size() < n; i += 2)
            raw.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return raw;
}

void Impl::json(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json");
}

void Impl::refuse(httplib::Response& res, int status, const std::string& text) {
    json(res, status, "{\"error\":" + record::to_text(text) + "}");
}

std::optional<std::string> Impl::account(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    if (h.rfind("Bearer ", 0) != 0) return std::nullopt;
    const std::string account = digest::sha256(h.substr(7));
    if (db.run("SELECT digest FROM accounts WHERE digest = ?", {account}).empty()) return std::nullopt;
    return account;
}

std::string Impl::add_account(const std::string& key) {
    const std::string account = digest::sha256(key);
    db.run("INSERT OR IGNORE INTO accounts (digest) VALUES (?)", {account});
    return account;
}

std::string Impl::next_id() {
    auto rows = db.run("UPDATE counters SET n = n + 1 WHERE name = 'posts' RETURNING n");
    return "c-" + rows.at(0).at(0);
}

httplib::Server::Handler Impl::keyed(Handler h) {
    return [this, h](const httplib::Request& req, httplib::Response& res) {
        auto key = account(req);
        if (!key) return refuse(res, 401, "no known account key");
        h(req, res, *key);
    };
}

namespace {

// Files under the root by host and path: root/{host}/{path}, with an
// ETag, 304 to a matching If-None-Match, and ranges.
void files(Impl& s) {
    s.server.Get(R"(/(.*))", [&s](const httplib::Request& req, httplib::Response& res) {
        std::string host = req.get_header_value("Host");
        if (auto colon = host.find(':'); colon != std::string::npos) host.resize(colon);
        const std::string path = req.matches[1];
        auto plain = [](const std::string& part) {
            return !part.empty() && part != "." && part != ".." &&
                   part.find_first_of(std::string_view("\\\0", 2)) == std::string::npos;
        };
        bool safe = plain(host) && host.find('/') == std::string::npos;
        std::size_t start = 0;
        while (safe && start <= path.size()) {
            auto slash = path.find('/', start);
            safe = plain(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (!safe) return Impl::refuse(res, 404, "no such file");
        const auto file = s.options.root / host / path;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return Impl::refuse(res, 404, "no such file");
        // A link under the root that leads out of it serves nothing.
        const auto real = std::filesystem::canonical(file, ec);
        const auto base = ec ? std::filesystem::path() : std::filesystem::canonical(s.options.root, ec);
        const auto rel = ec ? std::filesystem::path("..") : real.lexically_relative(base);
        if (rel.empty() || *rel.begin() == "..") return Impl::refuse(res, 404, "no such file");
        std::ifstream in(file, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), {});
        const std::string etag = "\"" + digest::sha256(body).substr(0, 32) + "\"";
        res.set_header("ETag", etag);
        if (req.get_header_value("If-None-Match") == etag) {
            res.status = 304;
            return;
        }
        // Left unset, so a range request gets 206.
        res.set_content(body, "application/octet-stream");
    });
}

Fault fault_of(Impl& s, const std::string& path) {
    std::lock_guard g(s.lock);
    auto it = s.faults.find(path);
    return it == s.faults.end() ? Fault::None : it->second;
}

void hooks(Impl& s) {
    s.server.set_payload_max_length(4 + 65536 + (8u << 20) + 4096);
    s.server.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
        switch (fault_of(s, req.path)) {
            case Fault::None:
            case Fault::ByteShort:
            case Fault::HostileKey: return httplib::Server::HandlerResponse::Unhandled;
            case Fault::TooMany:
                res.set_header("Retry-After", "30");
                res.status = 429;
                res.set_content("slow down", "text/plain");
                break;
            case Fault::Unavailable:
                res.set_header("Retry-After", "0");
                res.status = 503;
                res.set_content("down for a while", "text/plain");
                break;
            case Fault::Broken:
                res.status = 500;
                res.set_content("broken", "text/plain");
                break;
            case Fault::Cut:
                res.set_content_provider(64, "application/json",
                                         [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                break;
            case Fault::Stall:
                std::this_thread::sleep_for(s.options.stall);
                Impl::json(res, 200, "{}");
                break;
            case Fault::Overlong: Impl::json(res, 200, std::string(cloud::http::REPLY_CAP + 1, ' ')); break;
            case Fault::Redirect:
                res.status = 302;
                res.set_header("Location", "http://" + req.get_header_value("Host") + req.path);
                break;
            case Fault::NotModified: res.status = 304; break;
            case Fault::NotJson: Impl::json(res, 200, "<html>not json</html>"); break;
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    s.server.set_post_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
        const Fault f = fault_of(s, req.path);
        // The body is set again, so its length header follows it.
        auto replace = [&res](std::string body, const char* type) {
            res.headers.erase("Content-Length");
            res.set_content(std::move(body), type);
        };
        if (f == Fault::ByteShort && res.status == 200 && !res.body.empty())
            replace(res.body.substr(0, res.body.size() - 1), "application/octet-stream");
        if (f == Fault::HostileKey && res.status == 200) {
            wire::cloud::SaveList list;
            wire::cloud::SaveEntry e;
            e.id = "../account";
            e.meta.game = "qm";
            e.meta.device = "elsewhere";
            e.meta.morvek = "1.7.1";
            e.meta.sha256 = std::string(64, '0');
            list.saves.push_back(e);
            replace(wire::to_json(list), "application/json");
        }
    });
    // The key is never written down: only whether one came.
    s.server.set_logger([&s](const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard g(s.lock);
        s.received[req.path] = req.body;
        s.log.push_back(req.method + " " + req.path + " " + std::to_string(res.status) +
                        (req.has_header("Authorization") ? " key=<set>" : " key=<none>"));
    });
}

}  // namespace

void write_services_file(const std::filesystem::path& root, int port, const std::filesystem::path& ca) {
    cloud::http::DevServices d{static_cast<std::uint16_t>(port), std::filesystem::absolute(ca).string()};
    auto w = platform::replace_file(root / "standin.json", record::to_text(d));
    if (!w) diag::panic("standin: standin.json does not write: " + w.error().text);
}

Standin::Standin(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    auto& s = *impl_;
    if (!s.server.is_valid()) diag::panic("standin: the certificate does not load");
    s.server.Get("/api/healthz",
                 [](const httplib::Request&, httplib::Response& res) { Impl::json(res, 200, "{\"ok\":true}"); });
    for (auto* add : ROUTES) add(s);
    feed_routes(s.server);
    files(s);
    hooks(s);
    s.port = s.options.port ? (s.server.bind_to_port("127.0.0.1", s.options.port) ? s.options.port : -1)
                            : s.server.bind_to_any_port("127.0.0.1");
    if (s.port <= 0) diag::panic("standin: no port on 127.0.0.1");
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    for (int i = 0; i < 500 && !s.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

Standin::~Standin() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int Standin::port() const { return impl_->port; }

void Standin::fault(const std::string& path, Fault f) {
    std::lock_guard g(impl_->lock);
    impl_->faults[path] = f;
}

std::vector<std::string> Standin::requests() const {
    std::lock_guard g(impl_->lock);
    return impl_->log;
}

std::string Standin::received(const std::string& path) const {
    std::lock_guard g(impl_->lock);
    auto it = impl_->received.find(path);
    return it == impl_->received.end() ? std::string() : it->second;
}

}  // namespace standin
