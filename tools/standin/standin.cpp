#include "standin.hpp"

#include <httplib.h>
#include <openssl/rand.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "cloud/http_dev.hpp"
#include "db.hpp"
#include "feed.hpp"
#include "platform/write_file.hpp"
#include "diag/panic.hpp"
#include "digest/sha256.hpp"
#include "wire/ack.hpp"
#include "wire/analytics/perf.hpp"
#include "wire/analytics/records.hpp"
#include "wire/cloud/account.hpp"
#include "wire/cloud/save.hpp"
#include "wire/cloud/synced.hpp"
#include "wire/frame.hpp"
#include "wire/ids.hpp"
#include "wire/json.hpp"

namespace standin {

namespace {

std::string random_hex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        diag::panic("standin: no random bytes");
    static const char* HEX = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out.push_back(HEX[c >> 4]);
        out.push_back(HEX[c & 15]);
    }
    return out;
}

std::string random_code() {
    static const char* ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    std::string raw(8, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), 8);
    std::string out;
    for (int i = 0; i < 8; ++i) {
        if (i == 4) out.push_back('-');
        out.push_back(ALPHABET[static_cast<unsigned char>(raw[i]) % 31]);
    }
    return out;
}

// The header of a crash report's save.
struct CrashSave {
    std::string id;
};
const auto& describe(record::Of<CrashSave>) {
    static const auto d = record::fields<CrashSave>("CrashSave", record::field("id", &CrashSave::id));
    return d;
}

}  // namespace

struct Standin::Impl {
    Options options;
    Db db;
    httplib::SSLServer server;
    std::thread thread;
    int port = 0;
    mutable std::mutex lock;
    std::map<std::string, Fault> faults;
    std::vector<std::string> log;

    explicit Impl(Options o)
        : options(std::move(o)), db(options.root / "standin.sqlite"),
          server(options.cert.c_str(), options.key.c_str()) {}

    std::int64_t now() const {
        if (options.now) return options.now();
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    static void json(httplib::Response& res, int status, const std::string& body) {
        res.status = status;
        res.set_content(body, "application/json");
    }
    static void refuse(httplib::Response& res, int status, const std::string& text) {
        res.status = status;
        res.set_content(text, "text/plain");
    }

    // The account key of a request, when it is a known one.
    std::optional<std::string> account(const httplib::Request& req) {
        const std::string h = req.get_header_value("Authorization");
        if (h.rfind("Bearer ", 0) != 0) return std::nullopt;
        std::string key = h.substr(7);
        if (db.run("SELECT key FROM accounts WHERE key = ?", {key}).empty()) return std::nullopt;
        return key;
    }

    // Reads and checks a body; false after answering 400.
    template <class T>
    bool take(const httplib::Request& req, httplib::Response& res, T& out) {
        auto r = wire::read<T>(req.body);
        if (!r) {
            refuse(res, 400, r.error().text());
            return false;
        }
        if (auto c = validate(*r); !c) {
            refuse(res, 400, c.error().text());
            return false;
        }
        out = std::move(r).value();
        return true;
    }

    using Handler = std::function<void(const httplib::Request&, httplib::Response&, const std::string& key)>;

    // A route that needs a known account key.
    httplib::Server::Handler keyed(Handler h) {
        return [this, h](const httplib::Request& req, httplib::Response& res) {
            auto key = account(req);
            if (!key) return refuse(res, 401, "no known account key");
            h(req, res, *key);
        };
    }

    std::uint64_t used(const std::string& key) {
        auto rows = db.run("SELECT COALESCE(SUM(size), 0) FROM saves WHERE key = ?", {key});
        return rows.empty() ? 0 : std::stoull(rows[0][0].empty() ? "0" : rows[0][0]);
    }

    template <class T>
    void doc_routes(const std::string& path, const char* kind) {
        server.Get(path, keyed([this, kind](const httplib::Request&, httplib::Response& res, const std::string& key) {
            auto rows = db.run("SELECT body FROM docs WHERE key = ? AND kind = ?", {key, std::string(kind)});
            json(res, 200, rows.empty() ? wire::to_json(T{}) : rows[0][0]);
        }));
        server.Put(path, keyed([this, kind](const httplib::Request& req, httplib::Response& res, const std::string& key) {
            T v;
            if (!take(req, res, v)) return;
            const std::string body = wire::to_json(v);
            db.run("INSERT OR REPLACE INTO docs (key, kind, body) VALUES (?, ?, ?)", {key, std::string(kind), body});
            json(res, 200, body);
        }));
    }

    // An analytics post kept as it came.
    template <class T>
    void post_route(const std::string& path) {
        server.Post("/api" + path, [this, path](const httplib::Request& req, httplib::Response& res) {
            T v;
            if (!take(req, res, v)) return;
            const std::string id = random_hex(16);
            std::string install;
            if constexpr (requires { v.install_id; }) install = v.install_id;
            db.run("INSERT INTO posts (id, path, install_id, body) VALUES (?, ?, ?, ?)", {id, path, install, req.body});
            json(res, 200, wire::to_json(wire::Ack{id, true}));
        });
    }

    void routes() {
        server.Get("/api/healthz", [](const httplib::Request&, httplib::Response& res) { json(res, 200, "{\"ok\":true}"); });

        server.Post("/api/v1/account", [this](const httplib::Request& req, httplib::Response& res) {
            wire::cloud::AccountNew a;
            if (!take(req, res, a)) return;
            const std::string key = a.key.value_or(random_hex(32));
            if (!db.run("SELECT key FROM accounts WHERE key = ?", {key}).empty())
                return refuse(res, 409, "account_key: taken");
            db.run("INSERT INTO accounts (key) VALUES (?)", {key});
            json(res, 200, R"({"key":")" + key + "\"}");
        });
        server.Delete("/api/v1/account",
                      keyed([this](const httplib::Request&, httplib::Response& res, const std::string& key) {
                          for (const char* sql : {"DELETE FROM saves WHERE key = ?", "DELETE FROM docs WHERE key = ?",
                                                  "DELETE FROM links WHERE key = ?", "DELETE FROM accounts WHERE key = ?"})
                              db.run(sql, {key});
                          json(res, 200, wire::to_json(wire::Ack{{}, true}));
                      }));

        server.Post("/api/v1/link", keyed([this](const httplib::Request&, httplib::Response& res, const std::string& key) {
            wire::cloud::LinkIssued issued{random_code(), static_cast<std::uint64_t>(now() + LINK_SECONDS)};
            db.run("INSERT OR REPLACE INTO links (code, key, expires) VALUES (?, ?, ?)",
                   {issued.code, key, static_cast<std::int64_t>(issued.expires_at)});
            json(res, 200, wire::to_json(issued));
        }));
        server.Post("/api/v1/link/redeem", [this](const httplib::Request& req, httplib::Response& res) {
            wire::cloud::LinkRedeem r;
            if (!take(req, res, r)) return;
            const std::string code = wire::ids::LinkCode::parse(r.code)->text();
            auto rows = db.run("SELECT key, expires FROM links WHERE code = ?", {code});
            if (rows.empty()) return refuse(res, 404, "link_code: unknown");
            db.run("DELETE FROM links WHERE code = ?", {code});
            if (std::stoll(rows[0][1]) < now()) return refuse(res, 410, "link_code: expired");
            json(res, 200, wire::to_json(wire::cloud::LinkRedeemed{rows[0][0]}));
        });

        server.Get("/api/v1/saves", keyed([this](const httplib::Request&, httplib::Response& res, const std::string& key) {
            wire::cloud::SaveList list;
            for (const auto& row : db.run("SELECT id, meta FROM saves WHERE key = ? ORDER BY rowid", {key}))
                if (auto m = wire::read<wire::cloud::SaveMeta>(row[1])) list.saves.push_back({row[0], *m});
            list.quota_bytes = options.quota;
            list.used_bytes = used(key);
            json(res, 200, wire::to_json(list));
        }));
        server.Put("/api/v1/saves", keyed([this](const httplib::Request& req, httplib::Response& res, const std::string& key) {
            auto f = wire::frame::decode<wire::cloud::SaveMeta>(req.body);
            if (!f) return refuse(res, 400, f.error().text());
            if (auto c = validate(f->header); !c) return refuse(res, 400, c.error().text());
            if (f->header.size != f->body.size()) return refuse(res, 400, "size: not the body's length");
            if (f->header.sha256 != digest::sha256(f->body)) return refuse(res, 400, "sha256: not the body's hash");
            const std::uint64_t now_used = used(key);
            if (now_used + f->body.size() > options.quota) return refuse(res, 413, "over the account's quota");
            const std::string id = random_hex(16);
            db.run("INSERT INTO saves (id, key, meta, body, size) VALUES (?, ?, ?, ?, ?)",
                   {id, key, wire::to_json(f->header), std::string(f->body), static_cast<std::int64_t>(f->body.size())});
            json(res, 200, wire::to_json(wire::cloud::SavePut{id, now_used + f->body.size()}));
        }));
        server.Get(R"(/api/v1/saves/([^/]+))",
                   keyed([this](const httplib::Request& req, httplib::Response& res, const std::string& key) {
                       auto rows = db.run("SELECT meta, body FROM saves WHERE id = ? AND key = ?",
                                          {std::string(req.matches[1]), key});
                       if (rows.empty()) return refuse(res, 404, "no such save");
                       auto framed = wire::frame::encode_json(rows[0][0], rows[0][1]);
                       res.status = 200;
                       res.set_content(*framed, "application/octet-stream");
                   }));
        server.Delete(R"(/api/v1/saves/([^/]+))",
                      keyed([this](const httplib::Request& req, httplib::Response& res, const std::string& key) {
                          db.run("DELETE FROM saves WHERE id = ? AND key = ?", {std::string(req.matches[1]), key});
                          json(res, 200, wire::to_json(wire::Ack{{}, db.changes() > 0}));
                      }));

        doc_routes<wire::cloud::SyncedSettings>("/api/v1/settings", "settings");
        doc_routes<wire::cloud::Marks>("/api/v1/marks", "marks");
        doc_routes<wire::cloud::HubList>("/api/v1/hub", "hub");
        server.Post("/api/v1/bench", keyed([this](const httplib::Request& req, httplib::Response& res, const std::string& key) {
            wire::cloud::BenchReport b;
            if (!take(req, res, b)) return;
            const std::string id = random_hex(16);
            db.run("INSERT INTO posts (id, path, install_id, body) VALUES (?, ?, ?, ?)",
                   {id, std::string("/v1/bench"), key, req.body});
            json(res, 200, wire::to_json(wire::Ack{id, true}));
        }));

        post_route<wire::analytics::Ping>("/v1/ping");
        post_route<wire::analytics::EventBatch>("/v1/events");
        post_route<wire::analytics::LinkOut>("/v1/out");
        post_route<wire::analytics::CrashReport>("/v1/crash");
        post_route<wire::analytics::PerfReport>("/v1/perf");
        server.Post("/api/v1/crash/save", [this](const httplib::Request& req, httplib::Response& res) {
            auto f = wire::frame::decode<CrashSave>(req.body);
            if (!f) return refuse(res, 400, f.error().text());
            if (db.run("SELECT id FROM posts WHERE id = ? AND path = ?", {f->header.id, std::string("/v1/crash")}).empty())
                return refuse(res, 404, "no such crash report");
            const std::string id = random_hex(16);
            db.run("INSERT INTO posts (id, path, install_id, body) VALUES (?, ?, ?, ?)",
                   {id, std::string("/v1/crash/save"), f->header.id, std::string(f->body)});
            json(res, 200, wire::to_json(wire::Ack{id, true}));
        });
        server.Post("/api/v1/battles", [this](const httplib::Request& req, httplib::Response& res) {
            auto f = wire::frame::decode<wire::analytics::BattleUpload>(req.body);
            if (!f) return refuse(res, 400, f.error().text());
            if (auto c = validate(f->header); !c) return refuse(res, 400, c.error().text());
            if (f->header.record_len != f->body.size() || f->header.record_sha256 != digest::sha256(f->body))
                return refuse(res, 400, "record_sha256: not the recording's");
            const std::string id = random_hex(16);
            db.run("INSERT INTO posts (id, path, install_id, body) VALUES (?, ?, ?, ?)",
                   {id, std::string("/v1/battles"), f->header.install_id, req.body});
            json(res, 200, wire::to_json(wire::Ack{id, true}));
        });
        server.Post("/api/v1/install/delete", [this](const httplib::Request& req, httplib::Response& res) {
            wire::analytics::InstallDelete d;
            if (!take(req, res, d)) return;
            db.run("DELETE FROM posts WHERE install_id = ?", {d.install_id});
            json(res, 200, wire::to_json(wire::Ack{{}, true}));
        });
    }

    // Files under the root by host and path: root/{host}/{path}, with an
    // ETag, 304 to a matching If-None-Match, and ranges.
    void files() {
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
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
            if (!safe) return refuse(res, 404, "no such file");
            const auto file = options.root / host / path;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return refuse(res, 404, "no such file");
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

    void hooks() {
        server.set_payload_max_length(4 + 65536 + (8u << 20) + 4096);
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            Fault f = Fault::None;
            {
                std::lock_guard g(lock);
                if (auto it = faults.find(req.path); it != faults.end()) f = it->second;
            }
            switch (f) {
            case Fault::None: return httplib::Server::HandlerResponse::Unhandled;
            case Fault::TooMany:
                res.set_header("Retry-After", "1");
                refuse(res, 429, "slow down");
                break;
            case Fault::Unavailable: refuse(res, 503, "down for a while"); break;
            case Fault::Broken: refuse(res, 500, "broken"); break;
            case Fault::Cut:
                res.set_content_provider(
                    64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                break;
            }
            return httplib::Server::HandlerResponse::Handled;
        });
        // The key is never written down: only whether one came.
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            std::lock_guard g(lock);
            log.push_back(req.method + " " + req.path + " " + std::to_string(res.status) +
                          (req.has_header("Authorization") ? " key=<set>" : " key=<none>"));
        });
    }
};

void write_services_file(const std::filesystem::path& root, int port, const std::filesystem::path& ca) {
    cloud::http::DevServices d{static_cast<std::uint16_t>(port), std::filesystem::absolute(ca).string()};
    auto w = platform::replace_file(root / "standin.json", record::to_text(d));
    if (!w) diag::panic("standin: standin.json does not write: " + w.error().text);
}

Standin::Standin(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    auto& s = *impl_;
    if (!s.server.is_valid()) diag::panic("standin: the certificate does not load");
    s.routes();
    feed_routes(s.server);
    s.files();
    s.hooks();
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

}  // namespace standin
