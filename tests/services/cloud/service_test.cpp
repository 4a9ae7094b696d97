// The cloud client end to end: over HTTPS with verification on, against
// the services stand-in, and from two processes sharing one stand-in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "services/cloud/account.hpp"
#include "services/cloud/api.hpp"
#include "services/cloud/cloud.hpp"
#include "core/diag/log.hpp"
#include "core/digest/sha256.hpp"
#include "core/platform/random.hpp"
#include "standin.hpp"
#include "support/child.hpp"
#include "support/services/cloud/blank_local.hpp"
#include "support/services/cloud/outcome.hpp"
#include "support/services/cloud/save_meta.hpp"
#include "support/services/cloud/standin_service.hpp"
#include "support/env.hpp"
#include "support/services/net/pki.hpp"
#include "support/temp_dir.hpp"
#include "services/wire/frame.hpp"
#include "services/wire/json.hpp"

namespace {

using morvek_test::cloud::meta_of;
using morvek_test::cloud::outcome;

namespace fs = std::filesystem;
using cloud::Job;
using morvek_test::net::pki;

using morvek_test::cloud::Service;

std::string fresh_key() { return platform::hex(platform::secure_random(32).value()); }

// Runs a shell command, which must exit with 0, and gives its standard output.
std::string run_checked(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << cmd;
    return out;
}

}  // namespace

TEST(CloudService, HttpsIsVerifiedAndAnUntrustedCertificateFails) {
    Service good;
    EXPECT_EQ(outcome(good.api(std::string(64, 'a')).list_saves()), "unauthorized");
    Service untrusted(pki().untrusted);
    auto got = untrusted.api(std::string(64, 'a')).list_saves();
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().is<cloud::api::Offline>()) << got.error().text();
    EXPECT_TRUE(untrusted.server->requests().empty()) << "nothing reached the untrusted server";
}

TEST(CloudService, EveryOperationAgainstTheStandIn) {
    Service s(pki().good, 100, 2);
    const std::string key = fresh_key();
    ASSERT_EQ(s.api().create_account(key).value(), key);
    EXPECT_EQ(s.api().create_account(key).value(), key) << "a retried creation is the same account";
    auto api = s.api(key);

    auto issued = api.link_issue().value();
    EXPECT_TRUE(std::regex_match(issued.code, std::regex("[2-9A-HJKMNP-Z]{4}-[2-9A-HJKMNP-Z]{4}"))) << issued.code;
    std::string typed = issued.code;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(s.api().link_redeem(typed).value(), key);
    EXPECT_EQ(outcome(s.api().link_redeem(issued.code)), "not found") << "a code works once";

    const std::string body = "packed save";
    auto put = api.put_save(meta_of(body), body).value();
    EXPECT_EQ(put.used_bytes, body.size());
    auto list = api.list_saves().value();
    ASSERT_EQ(list.saves.size(), 1u);
    EXPECT_EQ(list.saves[0].id, put.id);
    auto got = api.get_save(put.id).value();
    EXPECT_EQ(got.meta, meta_of(body));
    EXPECT_EQ(got.body, body);
    ASSERT_TRUE(api.put_save(meta_of("b"), "b"));
    EXPECT_EQ(outcome(api.put_save(meta_of("c"), "c")), "the cloud is full") << "two saves at most here";
    ASSERT_TRUE(api.delete_save(put.id));
    EXPECT_EQ(outcome(api.delete_save(put.id)), "not found");
    const std::string big(100, 'x');
    EXPECT_EQ(outcome(api.put_save(meta_of(big), big)), "the cloud is full") << "100 bytes at most here";
    auto lie = meta_of(body);
    lie.size += 1;
    EXPECT_EQ(outcome(api.put_save(lie, body)), "refused: size: not the body's length");

    wire::cloud::SyncedSettings settings;
    settings.values["language"] = {"\"ru\"", 5};
    EXPECT_EQ(api.put_settings(settings).value(), settings);
    EXPECT_EQ(api.get_settings().value(), settings);
    wire::cloud::Marks marks;
    marks.updated_at = 9;
    EXPECT_EQ(api.put_marks(marks).value(), marks);
    EXPECT_EQ(api.get_marks().value(), marks);
    wire::cloud::HubList hub;
    hub.items = {{"m1", wire::cloud::HubKind::Mod, "2"}};
    EXPECT_EQ(api.put_hub(hub).value(), hub);
    EXPECT_EQ(api.get_hub().value(), hub);
    wire::cloud::BenchReport bench;
    bench.morvek = "1.7.1";
    bench.device.os = "Linux";
    EXPECT_EQ(outcome(api.post_bench(bench)), "ok");

    // The data outlive a restart of the service.
    const int port = s.server->port();
    s.server.reset();
    standin::Options o;
    o.root = s.root.path();
    o.cert = pki().good.cert;
    o.key = pki().good.key;
    o.port = port;
    s.server = std::make_unique<standin::Standin>(o);
    EXPECT_EQ(api.list_saves().value().saves.size(), 1u);

    ASSERT_TRUE(api.delete_account());
    EXPECT_EQ(outcome(api.list_saves()), "unauthorized");
    for (const auto& line : s.server->requests()) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

TEST(CloudService, RedeemingIsLimitedPerAddress) {
    Service s;
    std::string last;
    for (int i = 0; i < standin::REDEEMS_PER_WINDOW; ++i) last = outcome(s.api().link_redeem("ZZZZ-ZZZZ"));
    EXPECT_EQ(last, "not found");
    EXPECT_EQ(outcome(s.api().link_redeem("ZZZZ-ZZZZ")), "offline: HTTP 429 (retry after 600 s)");
}

TEST(CloudService, FaultsPerRoute) {
    Service s;
    const std::string key = fresh_key();
    ASSERT_TRUE(s.api().create_account(key));
    auto api = s.api(key);
    const std::string id = api.put_save(meta_of("packed"), "packed").value().id;
    struct Row {
        standin::Fault fault;
        std::string path;
        std::function<std::string()> call;
        std::string want;  // the start of the outcome's text
    };
    auto list = [&] { return outcome(api.list_saves()); };
    auto get = [&] { return outcome(api.get_save(id)); };
    using F = standin::Fault;
    const Row rows[] = {
        {F::TooMany, "/api/v1/saves", list, "offline: HTTP 429 (retry after 30 s)"},
        {F::Unavailable, "/api/v1/saves", list, "offline: HTTP 503 (retry after 0 s)"},
        {F::Broken, "/api/v1/saves", list, "offline: HTTP 500 (retry after 0 s)"},
        {F::Cut, "/api/v1/saves", list, "offline: "},
        {F::Stall, "/api/v1/saves", list, "offline: Timeout was reached"},
        {F::Overlong, "/api/v1/saves", list, "offline: the answer is over 9437184 bytes"},
        {F::Redirect, "/api/v1/saves", list, "refused: "},
        {F::NotModified, "/api/v1/saves", list, "refused: "},
        {F::NotJson, "/api/v1/saves", list, "bad answer: json: malformed JSON"},
        {F::ByteShort, "/api/v1/saves/" + id, get, "bad answer: the save's body differs from its header"},
    };
    for (const auto& row : rows) {
        s.server->fault(row.path, row.fault);
        const std::string got = row.call();
        EXPECT_EQ(got.substr(0, row.want.size()), row.want) << int(row.fault) << ": " << got;
        s.server->fault(row.path, F::None);
    }
    // A hostile key in the list fails the list's check; one that passes it
    // is still never put into a path.
    s.server->fault("/api/v1/saves", F::HostileKey);
    EXPECT_EQ(outcome(api.list_saves()).substr(0, 15), "bad answer: id:");
    s.server->fault("/api/v1/saves", F::None);
    const auto before = s.server->requests().size();
    for (const char* hostile : {"../account", "x?y#", "%2e%2e", "a/b", ""}) {
        EXPECT_EQ(outcome(api.delete_save(hostile)), "refused: bad save key") << hostile;
        EXPECT_EQ(outcome(api.get_save(hostile)), "refused: bad save key") << hostile;
    }
    EXPECT_EQ(s.server->requests().size(), before);
    EXPECT_EQ(outcome(api.list_saves()), "ok");
}

TEST(CloudService, Python3ChecksWhatIsSentAndSendsItsOwn) {
    Service s;
    morvek_test::TempDir dir("cloud-bodies");
    const std::string script = "python3 " + std::string(MORVEK_TEST_DATA) + "/cloud/bodies.py ";
    const std::string key = fresh_key();
    ASSERT_TRUE(s.api().create_account(key));
    (void)s.api().link_redeem("R8TP-6JWC");
    const std::string body = "packed";
    ASSERT_TRUE(s.api(key).put_save(meta_of(body), body));
    morvek_test::write_file(dir / "account.json", s.server->received("/api/v1/account"));
    morvek_test::write_file(dir / "redeem.json", s.server->received("/api/v1/link/redeem"));
    morvek_test::write_file(dir / "save.frame", s.server->received("/api/v1/saves"));
    EXPECT_EQ(run_checked(script + "check " + dir.path().string()),
              "account ['key', 'schema'] 1 64\nredeem ['schema', 'code'] R8TP-6JWC\nsave ['schema', 'game', 'map'] "
              "True True\n");

    // Bodies written by python3 mean the same to the service.
    const std::string other = fresh_key();
    run_checked(script + "write " + dir.path().string() + " " + other);
    auto created = s.api().send("POST", "/v1/account", morvek_test::read_file(dir / "account.json"), false);
    EXPECT_EQ(created.value(), R"({"key":")" + other + "\"}");
    auto redeemed = s.api().send("POST", "/v1/link/redeem", morvek_test::read_file(dir / "redeem.json"), false);
    EXPECT_EQ(redeemed.error().text(), "not found");
}

TEST(CloudService, TwoProcessesShareAnAccountThroughALinkCode) {
    Service s;
    morvek_test::TempDir a("cloud-a"), b("cloud-b");
    // One step of one device: its own process, log and cloud folder.
    auto step = [&](const morvek_test::TempDir& home, const std::function<std::string(const cloud::Cloud&)>& body) {
        const fs::path out = home / "out.txt";
        const int code = morvek_test::in_child([&] {
            // With no log file the log's lines go to the standard error.
            const int fd = ::open((home / "morvek.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(fd, 2);
            auto front =
                cloud::Cloud::start(std::make_unique<morvek_test::cloud::BlankLocal>(), s.curl, s.base, home / "cloud");
            morvek_test::write_file(out, body(front));
            return front.finish(std::chrono::seconds(10)) ? 0 : 5;
        });
        EXPECT_EQ(code, 0);
        return morvek_test::read_file(out);
    };
    auto wait = [](const cloud::Cloud& c) { return c.finish(std::chrono::seconds(20)); };
    const std::string code = step(a, [&](const cloud::Cloud& c) {
        c.request_by_player(Job::CreateAccount{});
        c.request_by_player(Job::Link{});
        if (!wait(c)) return std::string("stuck");
        auto snap = c.snapshot();
        // A log line naming the held key shows it as <key>.
        diag::log("cloud: probe " + cloud::account::load_key(a / "cloud").value_or("none"));
        return snap.link ? snap.link->code : "no code: " + (snap.error ? snap.error->text() : "");
    });
    ASSERT_EQ(code.size(), 9u) << code;
    const std::string key_a = cloud::account::load_key(a / "cloud").value_or("");
    ASSERT_EQ(key_a.size(), 64u);

    EXPECT_EQ(step(b,
                   [&](const cloud::Cloud& c) {
                       c.request_by_player(Job::Redeem{code});
                       wait(c);
                       return std::to_string(int(c.snapshot().status));
                   }),
              "1");
    EXPECT_EQ(cloud::account::load_key(b / "cloud"), key_a);

    EXPECT_EQ(step(a,
                   [&](const cloud::Cloud& c) {
                       c.request_by_player(Job::DeleteAccount{});
                       wait(c);
                       return std::to_string(int(c.snapshot().status));
                   }),
              "0");
    EXPECT_EQ(step(b,
                   [&](const cloud::Cloud& c) {
                       c.request(Job::Refresh{});
                       wait(c);
                       auto snap = c.snapshot();
                       return snap.error ? snap.error->text() : "no error";
                   }),
              "unauthorized");

    const std::string log_a = morvek_test::read_file(a / "morvek.log"),
                      log_b = morvek_test::read_file(b / "morvek.log");
    EXPECT_NE(log_a.find("cloud: probe <key>"), std::string::npos) << log_a;
    EXPECT_NE(log_b.find("cloud: Refresh failed: \"unauthorized\""), std::string::npos) << log_b;
    const std::string device = morvek_test::cloud::BlankLocal().device_id();
    for (const auto* log : {&log_a, &log_b}) {
        EXPECT_EQ(log->find(key_a), std::string::npos) << *log;
        EXPECT_EQ(log->find(code), std::string::npos) << *log;
        EXPECT_EQ(log->find(device), std::string::npos) << *log;
    }
}
