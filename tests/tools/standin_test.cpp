// The services stand-in, reached end to end through the service transport.
#include "standin.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>

#include "authority.hpp"
#include "services/cloud/http.hpp"
#include "services/cloud/http_dev.hpp"
#include "services/mirror/identity.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"
#include "core/digest/sha256.hpp"
#include "support/services/net/pki.hpp"
#include "support/services/net/server.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "services/wire/ack.hpp"
#include "services/wire/analytics/perf.hpp"
#include "services/wire/analytics/records.hpp"
#include "services/wire/cloud/account.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/cloud/synced.hpp"
#include "services/wire/frame.hpp"
#include "services/wire/json.hpp"
#include "services/wire/paths.hpp"

namespace {

using morvek_test::net::pki;

struct Rig {
    morvek_test::TempDir root{"standin"};
    std::atomic<std::int64_t> clock{1700000000};
    std::unique_ptr<standin::Standin> server;
    std::unique_ptr<cloud::http::Curl> curl;
    std::string key;

    Rig() { start(); }
    void start() {
        server.reset();
        standin::Options o;
        o.root = root.path();
        o.cert = pki().good.cert;
        o.key = pki().good.key;
        o.quota = 1000;
        o.now = [this] { return clock.load(); };
        server = std::make_unique<standin::Standin>(o);
        update::net::Config c;
        c.ca_file = pki().ca;
        c.connect_to = morvek_test::net::connect_to_port(server->port());
        c.loopback_only = true;
        curl = std::make_unique<cloud::http::Curl>(c);
    }
    // "{status} {body}", or the transport's failure.
    std::string call(const char* method, const std::string& path, const std::string& body = "",
                     std::optional<std::string> as = std::nullopt) {
        const std::string address = "https://api.site.test/api" + path;
        cloud::http::Request r{method, address, {}, body, {}};
        const std::string credential = as.value_or(key);
        if (!credential.empty()) r.credential = credential;
        auto got = curl->send(r);
        return got ? std::to_string(got->status) + " " + got->body : "failed: " + got.error();
    }
    template <class T>
    T answer(const std::string& reply) {
        auto r = wire::read<T>(reply.substr(reply.find(' ') + 1));
        EXPECT_TRUE(r) << reply;
        if constexpr (wire::Validate<T>) {
            if (r) {
                EXPECT_TRUE(validate(*r)) << reply;
            }
        }
        return r ? *r : T{};
    }
    void make_account() {
        auto reply = call("POST", "/v1/account", wire::to_json(wire::cloud::AccountNew{}), std::string());
        ASSERT_EQ(reply.substr(0, 4), "200 ") << reply;
        key = answer<wire::cloud::AccountCreated>(reply).key;
    }
};

wire::cloud::SaveMeta meta_for(const std::string& body) {
    wire::cloud::SaveMeta m;
    m.game = "quelmarch";
    m.map = "m01";
    m.device = "Desk";
    m.morvek = "1.7.1";
    m.size = body.size();
    m.sha256 = digest::sha256(body);
    return m;
}

}  // namespace

TEST(Standin, AccountsSavesAndQuota) {
    Rig rig;
    EXPECT_EQ(rig.call("GET", "/v1/saves", "", std::string(32, 'a')), R"(401 {"error":"no known account key"})");
    EXPECT_EQ(rig.call("GET", "/healthz").substr(0, 3), "200");
    EXPECT_EQ(rig.call("POST", "/v1/account", R"({"schema":2})", std::string()),
              R"(400 {"error":"schema: unsupported schema version"})");
    rig.make_account();

    const std::string body(600, 's');
    auto framed = wire::frame::encode(meta_for(body), body).value();
    auto put = rig.call("PUT", "/v1/saves", framed);
    auto stored = rig.answer<wire::cloud::SavePut>(put);
    EXPECT_EQ(stored.used_bytes, 600u);
    EXPECT_EQ(rig.call("PUT", "/v1/saves", framed), R"(413 {"error":"over the account's quota"})");
    auto wrong = meta_for(body);
    wrong.size = 5;
    EXPECT_EQ(rig.call("PUT", "/v1/saves", wire::frame::encode(wrong, body).value()),
              R"(400 {"error":"size: not the body's length"})");
    wrong = meta_for(body);
    wrong.sha256 = std::string(64, '0');
    EXPECT_EQ(rig.call("PUT", "/v1/saves", wire::frame::encode(wrong, body).value()),
              R"(400 {"error":"sha256: not the body's hash"})");
    EXPECT_EQ(rig.call("PUT", "/v1/saves", "ab").substr(0, 4), "400 ");

    auto list = rig.answer<wire::cloud::SaveList>(rig.call("GET", "/v1/saves"));
    ASSERT_EQ(list.saves.size(), 1u);
    EXPECT_EQ(list.saves[0].id, stored.id);
    EXPECT_EQ(list.quota_bytes, 1000u);
    auto got = rig.call("GET", wire::paths::save(stored.id));
    ASSERT_EQ(got.substr(0, 4), "200 ");
    auto frame = wire::frame::decode<wire::cloud::SaveMeta>(std::string_view(got).substr(4));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->header, meta_for(body));
    EXPECT_EQ(frame->body, body);
    {
        // Python's struct and json read the same frame.
        const auto file = rig.root.path() / "save.frame";
        std::ofstream(file, std::ios::binary) << got.substr(4);
        const std::string cmd = "python3 " + std::string(MORVEK_TEST_DATA) + "/wire/read_frame.py " + file.string();
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[4096];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
            EXPECT_EQ(::pclose(p), 0);
        }
        EXPECT_EQ(out, record::to_text(record::to_value(meta_for(body))) + "\n600 " + digest::sha256(body) + "\n");
    }
    EXPECT_EQ(rig.call("GET", wire::paths::save("x' OR '1'='1")), R"(404 {"error":"no such save"})");
    EXPECT_EQ(rig.call("GET", wire::paths::save("../../etc")).substr(0, 3), "404");

    // Another account sees none of it.
    const std::string first = rig.key;
    rig.make_account();
    EXPECT_EQ(rig.call("GET", wire::paths::save(stored.id)), R"(404 {"error":"no such save"})");
    rig.key = first;
    EXPECT_EQ(rig.answer<wire::Ack>(rig.call("DELETE", wire::paths::save(stored.id))).ok, true);
    EXPECT_EQ(rig.answer<wire::cloud::SaveList>(rig.call("GET", "/v1/saves")).used_bytes, 0u);

    // The store outlives a restart.
    rig.start();
    EXPECT_EQ(rig.call("GET", "/v1/saves").substr(0, 4), "200 ");
    EXPECT_EQ(rig.answer<wire::Ack>(rig.call("DELETE", "/v1/account")).ok, true);
    EXPECT_EQ(rig.call("GET", "/v1/saves"), R"(401 {"error":"no known account key"})");
}

TEST(Standin, LinksExpireAfterTenMinutes) {
    Rig rig;
    rig.make_account();
    const std::string owner = rig.key;
    auto issued = rig.answer<wire::cloud::LinkIssued>(rig.call("POST", "/v1/link"));
    EXPECT_EQ(issued.expires_at, 1700000600u);
    std::string typed = issued.code;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto redeemed = rig.answer<wire::cloud::LinkRedeemed>(
        rig.call("POST", "/v1/link/redeem", wire::to_json(wire::cloud::LinkRedeem{1, typed}), std::string()));
    EXPECT_EQ(redeemed.key, owner);
    // The store keeps digests: neither the key nor a link's code is in its files.
    auto code = rig.answer<wire::cloud::LinkIssued>(rig.call("POST", "/v1/link")).code;
    std::string stored;
    for (const auto& e : std::filesystem::directory_iterator(rig.root.path()))
        if (e.path().filename().string().starts_with("standin.sqlite")) stored += morvek_test::read_file(e.path());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find(owner), std::string::npos);
    EXPECT_EQ(stored.find(code), std::string::npos);
    EXPECT_NE(stored.find(digest::sha256(owner)), std::string::npos) << "the account is its key's digest";
    EXPECT_EQ(
        rig.answer<wire::cloud::LinkRedeemed>(
               rig.call("POST", "/v1/link/redeem", wire::to_json(wire::cloud::LinkRedeem{1, code}), std::string()))
            .key,
        owner);
    auto late = rig.answer<wire::cloud::LinkIssued>(rig.call("POST", "/v1/link"));
    rig.clock += 601;
    EXPECT_EQ(rig.call("POST", "/v1/link/redeem", wire::to_json(wire::cloud::LinkRedeem{1, late.code}), std::string()),
              R"(404 {"error":"link_code: expired"})");
    EXPECT_EQ(rig.call("POST", "/v1/link/redeem", wire::to_json(wire::cloud::LinkRedeem{1, "ab"}), std::string()),
              R"(400 {"error":"link_code: a code has 8 characters"})");
}

TEST(Standin, SyncedDocumentsAndBench) {
    Rig rig;
    rig.make_account();
    EXPECT_EQ(rig.call("GET", "/v1/marks"), R"(200 {"schema":1,"updated_at":0,"maps":{}})");
    wire::cloud::Marks marks;
    marks.updated_at = 9;
    marks.maps["b"] = wire::cloud::MarkRecord{};
    marks.maps["a"] = wire::cloud::MarkRecord{};
    EXPECT_EQ(rig.call("PUT", "/v1/marks", wire::to_json(marks)), "200 " + wire::to_json(marks));
    EXPECT_EQ(rig.call("GET", "/v1/marks"), "200 " + wire::to_json(marks));
    wire::cloud::SyncedSettings s;
    s.values["lang"] = {"ru", 3};
    EXPECT_EQ(rig.call("PUT", "/v1/settings", wire::to_json(s)), "200 " + wire::to_json(s));
    s.values[""] = {};
    EXPECT_EQ(rig.call("PUT", "/v1/settings", wire::to_json(s)), R"(400 {"error":"setting: empty"})");
    wire::cloud::HubList hub;
    hub.items = {{"m1", wire::cloud::HubKind::Mod, "2"}};
    EXPECT_EQ(rig.call("PUT", "/v1/hub", wire::to_json(hub)), "200 " + wire::to_json(hub));
    wire::cloud::BenchReport b;
    b.morvek = "1.7.1";
    b.device.os = "Linux";
    EXPECT_TRUE(rig.answer<wire::Ack>(rig.call("POST", "/v1/bench", wire::to_json(b))).ok);
}

TEST(Standin, AnalyticsPostsAndACrashSaveByItsId) {
    Rig rig;
    const std::string id(32, 'a');
    wire::analytics::Ping ping{1, id, "1.7.1", "linux", "quelmarch", "en", {}};
    EXPECT_EQ(rig.answer<wire::Ack>(rig.call("POST", "/v1/ping", wire::to_json(ping))), (wire::Ack{"c-1", true}));
    wire::analytics::EventBatch batch{1, id, "1.7.1", {{5, wire::analytics::SessionEnd{9}}}};
    EXPECT_TRUE(rig.answer<wire::Ack>(rig.call("POST", "/v1/events", wire::to_json(batch))).ok);
    batch.events[0].at = 0;
    EXPECT_EQ(rig.call("POST", "/v1/events", wire::to_json(batch)), R"(400 {"error":"at: no time"})");
    EXPECT_TRUE(
        rig.answer<wire::Ack>(
               rig.call("POST", "/v1/out", wire::to_json(wire::analytics::LinkOut{"home", "game-desktop", true, {}})))
            .ok);
    wire::analytics::PerfReport perf;
    perf.install_id = id;
    perf.morvek = "1.7.1";
    perf.device.os = "Linux";
    EXPECT_TRUE(rig.answer<wire::Ack>(rig.call("POST", "/v1/perf", wire::to_json(perf))).ok);

    wire::analytics::CrashReport crash;
    crash.install_id = id;
    crash.morvek = "1.7.1";
    crash.platform = "linux";
    crash.game = "quelmarch";
    crash.screen = "battle";
    crash.has_save = true;
    auto ack = rig.answer<wire::Ack>(rig.call("POST", "/v1/crash", wire::to_json(crash)));
    ASSERT_TRUE(ack.id);
    EXPECT_EQ(*ack.id, "c-5");
    const auto header = [&](const std::string& crash, std::string_view body) {
        return R"({"crash_id":")" + crash + R"(","install_id":")" + id + R"(","len":)" + std::to_string(body.size()) +
               R"(,"schema":1,"sha256":")" + digest::sha256(body) + "\"}";
    };
    auto save = wire::frame::encode_json(header(*ack.id, "packed save"), "packed save").value();
    EXPECT_TRUE(rig.answer<wire::Ack>(rig.call("POST", "/v1/crash/save", save)).ok);
    EXPECT_EQ(rig.call("POST", "/v1/crash/save", wire::frame::encode_json(header("nope", "x"), "x").value()),
              R"(404 {"error":"no such crash report"})");
    EXPECT_EQ(rig.call("POST", "/v1/crash/save", wire::frame::encode_json(header(*ack.id, "x"), "y").value()),
              R"(400 {"error":"sha256: not the save's"})");

    const std::string rec = "recording";
    wire::analytics::BattleUpload up;
    up.install_id = id;
    up.morvek = "1.7.1";
    up.platform = "linux";
    up.game = "quelmarch";
    up.map = "m01";
    up.map_hash = std::string(16, 'b');
    up.record_sha256 = digest::sha256(rec);
    up.record_len = rec.size();
    EXPECT_TRUE(rig.answer<wire::Ack>(rig.call("POST", "/v1/battles", wire::frame::encode(up, rec).value())).ok);
    up.record_len = 1;
    EXPECT_EQ(rig.call("POST", "/v1/battles", wire::frame::encode(up, rec).value()),
              R"(400 {"error":"record_sha256: not the recording's"})");
    EXPECT_TRUE(rig.answer<wire::Ack>(
                       rig.call("POST", "/v1/install/delete", wire::to_json(wire::analytics::InstallDelete{1, id})))
                    .ok);
    for (const auto& line : rig.server->requests()) EXPECT_EQ(line.find(std::string(32, 'a')), std::string::npos);
}

TEST(Standin, FaultsPerRouteAndAKeylessLog) {
    Rig rig;
    rig.make_account();
    const std::pair<standin::Fault, std::string> faults[] = {{standin::Fault::TooMany, "429 slow down"},
                                                             {standin::Fault::Unavailable, "503 down for a while"},
                                                             {standin::Fault::Broken, "500 broken"}};
    for (const auto& [f, want] : faults) {
        rig.server->fault("/api/v1/saves", f);
        EXPECT_EQ(rig.call("GET", "/v1/saves"), want);
    }
    rig.server->fault("/api/v1/saves", standin::Fault::Cut);
    EXPECT_EQ(rig.call("GET", "/v1/saves").substr(0, 7), "failed:");
    rig.server->fault("/api/v1/saves", standin::Fault::None);
    EXPECT_EQ(rig.call("GET", "/v1/saves").substr(0, 4), "200 ");
    EXPECT_EQ(rig.call("GET", "/v1/marks").substr(0, 4), "200 ");
    const auto log = rig.server->requests();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "GET /api/v1/marks 200 key=<set>");
    for (const auto& line : log) EXPECT_EQ(line.find(rig.key), std::string::npos) << line;
}

TEST(Standin, ServesItsRootsFilesByHostAndPath) {
    Rig rig;
    std::filesystem::create_directories(rig.root.path() / "own.test" / "hub");
    std::ofstream(rig.root.path() / "own.test" / "hub" / "a.txt", std::ios::binary) << "abcdef";
    auto get = [&](const std::string& address, std::vector<std::pair<std::string, std::string>> headers = {}) {
        cloud::http::Request r{"GET", address, {}, "", std::move(headers)};
        auto got = rig.curl->send(r);
        return got ? std::to_string(got->status) + " " + got->body : "failed: " + got.error();
    };
    EXPECT_EQ(get("https://own.test/hub/a.txt"), "200 abcdef");
    EXPECT_EQ(get("https://other.test/hub/a.txt"), R"(404 {"error":"no such file"})");
    EXPECT_EQ(get("https://own.test/hub/a.txt", {{"Range", "bytes=1-2"}}), "206 bc");
    EXPECT_EQ(get("https://own.test/hub/a.txt",
                  {{"If-None-Match", "\"" + digest::sha256("abcdef").substr(0, 32) + "\""}}),
              "304 ");
    EXPECT_EQ(get("https://own.test/hub/%2E%2E/%2E%2E/standin.sqlite"), R"(404 {"error":"no such file"})");
    EXPECT_EQ(get("https://own.test/..%2Fstandin.sqlite"), R"(404 {"error":"no such file"})");
    // A link under the root serves only what lies under the root.
    morvek_test::TempDir outside{"standin-outside"};
    std::ofstream(outside.path() / "secret.txt", std::ios::binary) << "not served";
    std::filesystem::create_symlink(outside.path() / "secret.txt", rig.root.path() / "own.test" / "hub" / "out.txt");
    std::filesystem::create_directory_symlink(outside.path(), rig.root.path() / "own.test" / "away");
    std::filesystem::create_symlink(rig.root.path() / "own.test" / "hub" / "a.txt",
                                    rig.root.path() / "own.test" / "hub" / "same.txt");
    EXPECT_EQ(get("https://own.test/hub/out.txt"), R"(404 {"error":"no such file"})");
    EXPECT_EQ(get("https://own.test/away/secret.txt"), R"(404 {"error":"no such file"})");
    EXPECT_EQ(get("https://own.test/hub/same.txt"), "200 abcdef");
}

TEST(Standin, DeveloperModeReachesItThroughTheServicesFile) {
    morvek_test::TempDir root("standin-dev");
    morvek_test::UseIdentity identity(morvek_test::net::test_identity());
    const auto& id = mirror::identity();
    auto a = standin::make_authority(root.path(), {id.own_host, id.api_host});
    standin::Options o;
    o.root = root.path();
    o.cert = a.cert;
    o.key = a.key;
    standin::Standin server(o);
    standin::write_services_file(root.path(), server.port(), a.ca);
    const std::string file = (root.path() / "standin.json").string();

    EXPECT_FALSE(cloud::http::developer_config(false, file.c_str()));
    EXPECT_FALSE(cloud::http::developer_config(true, nullptr));
    auto config = cloud::http::developer_config(true, file.c_str());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->ca_file, std::filesystem::absolute(a.ca));
    cloud::http::Curl curl(*config);
    auto got = curl.send({"GET", "https://" + id.api_host + "/api/healthz", {}, "", {}});
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->status, 200);
    // The test authority is not trusted in its place.
    config->ca_file = pki().ca;
    EXPECT_FALSE(cloud::http::Curl(*config).send({"GET", "https://" + id.api_host + "/api/healthz", {}, "", {}}));
}
