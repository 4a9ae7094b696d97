// The analytics routes: the eight posts, each record checked as the
// client checks it, kept as it came and answered with a "c-N" id.
#include "core/digest/sha256.hpp"
#include "impl.hpp"
#include "services/wire/ack.hpp"
#include "services/wire/analytics/perf.hpp"
#include "services/wire/analytics/records.hpp"
#include "services/wire/frame.hpp"

namespace standin {

namespace {

// The header telemetry frames a crash report's save with; `crash_id` is the
// id this server answered the report with.
struct CrashSave {
    std::string crash_id;
    std::string install_id;
    std::uint64_t len = 0;
    std::uint32_t schema = 0;
    std::string sha256;
};
const auto& describe(record::Of<CrashSave>) {
    static const auto d = record::fields<CrashSave>(
        "CrashSave", record::field("crash_id", &CrashSave::crash_id),
        record::field("install_id", &CrashSave::install_id), record::field("len", &CrashSave::len),
        record::field("schema", &CrashSave::schema), record::field("sha256", &CrashSave::sha256));
    return d;
}

void keep(Impl& s, httplib::Response& res, const std::string& path, const std::string& install,
          const std::string& body) {
    const std::string id = s.next_id();
    s.db.run("INSERT INTO posts (id, path, install_id, body) VALUES (?, ?, ?, ?)", {id, path, install, body});
    Impl::json(res, 200, wire::to_json(wire::Ack{id, true}));
}

template <class T>
void post_route(Impl& s, const std::string& path) {
    s.server.Post("/api" + path, [&s, path](const httplib::Request& req, httplib::Response& res) {
        T v;
        if (!s.take(req, res, v)) return;
        std::string install;
        if constexpr (requires { v.install_id; }) install = v.install_id;
        keep(s, res, path, install, req.body);
    });
}

}  // namespace

void analytics_routes(Impl& s) {
    post_route<wire::analytics::Ping>(s, "/v1/ping");
    post_route<wire::analytics::EventBatch>(s, "/v1/events");
    post_route<wire::analytics::LinkOut>(s, "/v1/out");
    post_route<wire::analytics::CrashReport>(s, "/v1/crash");
    post_route<wire::analytics::PerfReport>(s, "/v1/perf");
    s.server.Post("/api/v1/crash/save", [&s](const httplib::Request& req, httplib::Response& res) {
        auto f = wire::frame::decode<CrashSave>(req.body);
        if (!f) return Impl::refuse(res, 400, f.error().text());
        if (f->header.len != f->body.size() || f->header.sha256 != digest::sha256(f->body))
            return Impl::refuse(res, 400, "sha256: not the save's");
        if (s.db.run("SELECT id FROM posts WHERE id = ? AND path = ?", {f->header.crash_id, std::string("/v1/crash")})
                .empty())
            return Impl::refuse(res, 404, "no such crash report");
        keep(s, res, "/v1/crash/save", f->header.install_id, std::string(f->body));
    });
    s.server.Post("/api/v1/battles", [&s](const httplib::Request& req, httplib::Response& res) {
        auto f = wire::frame::decode<wire::analytics::BattleUpload>(req.body);
        if (!f) return Impl::refuse(res, 400, f.error().text());
        if (auto c = validate(f->header); !c) return Impl::refuse(res, 400, c.error().text());
        if (f->header.record_len != f->body.size() || f->header.record_sha256 != digest::sha256(f->body))
            return Impl::refuse(res, 400, "record_sha256: not the recording's");
        keep(s, res, "/v1/battles", f->header.install_id, req.body);
    });
    s.server.Post("/api/v1/install/delete", [&s](const httplib::Request& req, httplib::Response& res) {
        wire::analytics::InstallDelete d;
        if (!s.take(req, res, d)) return;
        s.db.run("DELETE FROM posts WHERE install_id = ?", {d.install_id});
        Impl::json(res, 200, wire::to_json(wire::Ack{{}, true}));
    });
}

}  // namespace standin
