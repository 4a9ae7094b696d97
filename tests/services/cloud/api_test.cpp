// The cloud service client over a scripted transport: what each operation
// sends, and what every kind of answer becomes.
#include "services/cloud/api.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/digest/sha256.hpp"
#include "support/services/cloud/outcome.hpp"
#include "support/services/cloud/save_meta.hpp"
#include "support/services/cloud/scripted_net.hpp"
#include "services/wire/frame.hpp"
#include "services/wire/json.hpp"

namespace {

using morvek_test::cloud::meta_of;
using morvek_test::cloud::outcome;

using cloud::api::Api;
using morvek_test::cloud::ScriptedNet;

using morvek_test::cloud::BASE;
using morvek_test::cloud::KEY;

std::string frame_of(const std::string& body, std::uint64_t size) {
    auto m = meta_of(body);
    m.size = size;
    return wire::frame::encode(m, body).value();
}

}  // namespace

TEST(CloudApi, EveryAnswerKindAsOneTable) {
    using Call = std::function<std::string(const Api&)>;
    const Call del = [](const Api& a) { return outcome(a.delete_account()); };
    const Call list = [](const Api& a) { return outcome(a.list_saves()); };
    const Call created = [](const Api& a) { return outcome(a.create_account(KEY)); };
    const Call link = [](const Api& a) { return outcome(a.link_issue()); };
    const Call get = [](const Api& a) { return outcome(a.get_save("abc")); };
    struct Row {
        const char* what;
        std::optional<std::string> key;
        ScriptedNet::Answer answer;
        Call call;
        std::string want;
        std::size_t sent;
    };
    using cloud::http::Reply;
    const Row rows[] = {
        {"no key", std::nullopt, Reply{200, "{}", {}}, list, "unauthorized", 0},
        {"no key, delete", std::nullopt, Reply{200, "{}", {}}, del, "unauthorized", 0},
        {"unconfirmed write", KEY, Reply{200, "{}", {}}, del, "offline: the server did not confirm the write", 1},
        {"ok false", KEY, Reply{200, R"({"ok":false})", {}}, del, "offline: the server did not confirm the write", 1},
        {"ok with id", KEY, Reply{200, R"({"ok":true,"id":"x"})", {}}, del, "ok", 1},
        {"ok twice", KEY, Reply{200, R"({"ok":true,"ok":true})", {}}, del,
         "bad answer: json: repeated field in struct Ack at line 1 column 16", 1},
        {"ok as text", KEY, Reply{200, R"({"ok":"true"})", {}}, del,
         "bad answer: json: wrong type, expected a boolean in struct Ack, field \"ok\" at line 1 column 13", 1},
        {"204 empty", KEY, Reply{204, "", {}}, del, "bad answer: json: malformed JSON in struct Ack at line 1 column 1",
         1},
        {"429", KEY, Reply{429, "", 30}, list, "offline: HTTP 429 (retry after 30 s)", 1},
        {"503", KEY, Reply{503, "", {}}, list, "offline: HTTP 503 (retry after 0 s)", 1},
        {"408", KEY, Reply{408, "", 5}, list, "offline: HTTP 408 (retry after 5 s)", 1},
        {"409", KEY, Reply{409, R"({"error":"stale"})", {}}, list, "conflict: stale", 1},
        {"400 not JSON", KEY, Reply{400, "<html>", {}}, list, "refused: ", 1},
        {"400 error", KEY, Reply{400, R"({"error":"schema: no"})", {}}, list, "refused: schema: no", 1},
        {"302", KEY, Reply{302, "", {}}, list, "refused: ", 1},
        {"401", KEY, Reply{401, "", {}}, list, "unauthorized", 1},
        {"403", KEY, Reply{403, "", {}}, list, "unauthorized", 1},
        {"404", KEY, Reply{404, "", {}}, list, "not found", 1},
        {"413", KEY, Reply{413, "", {}}, list, "the cloud is full", 1},
        {"no transport", KEY, base::err(std::string("no cloud transport on iOS yet")), list,
         "offline: no cloud transport on iOS yet", 1},
        {"key under another name", std::nullopt, Reply{200, R"({"account_key":")" + KEY + "\"}", {}}, created,
         "bad answer: json: missing field in struct AccountCreated, field \"key\" at line 1 column 83", 1},
        {"created, other members", std::nullopt, Reply{200, R"({"x":1,"key":")" + KEY + "\"}", {}}, created, "ok", 1},
        {"expiry missing", KEY, Reply{200, R"({"code":"R8TP-6JWC"})", {}}, link,
         "bad answer: json: missing field in struct LinkIssued, field \"expires_at\" at line 1 column 21", 1},
        {"expiry negative", KEY, Reply{200, R"({"code":"R8TP-6JWC","expires_at":-1})", {}}, link,
         "bad answer: json: value out of range, expected u64 in struct LinkIssued, field \"expires_at\" at line 1 "
         "column 37",
         1},
        {"expiry 1.5", KEY, Reply{200, R"({"code":"R8TP-6JWC","expires_at":1.5})", {}}, link,
         "bad answer: json: wrong type, expected u64 in struct LinkIssued, field \"expires_at\" at line 1 column 38",
         1},
        {"save a byte short", KEY, Reply{200, frame_of("packed", 7), {}}, get,
         "bad answer: the save's body differs from its header", 1},
        {"save digest differs", KEY,
         Reply{200,
               [] {
                   auto m = meta_of("packed");
                   m.sha256 = std::string(64, '0');
                   return wire::frame::encode(m, std::string("packed")).value();
               }(),
               {}},
         get, "bad answer: the save's body differs from its header", 1},
        {"save", KEY, Reply{200, frame_of("packed", 6), {}}, get, "ok", 1},
        {"bad save key", KEY, Reply{200, "", {}}, [](const Api& a) { return outcome(a.delete_save("../account")); },
         "refused: bad save key", 0},
        {"bad key to create", std::nullopt, Reply{200, "", {}},
         [](const Api& a) { return outcome(a.create_account("ABC")); }, "refused: account_key: too short", 0},
    };
    for (const auto& row : rows) {
        auto net = std::make_shared<ScriptedNet>();
        net->then(row.answer);
        Api api(net, BASE + "//", row.key);
        EXPECT_EQ(row.call(api), row.want) << row.what;
        EXPECT_EQ(net->sent().size(), row.sent) << row.what;
        for (const auto& s : net->sent()) {
            EXPECT_EQ(s.address.rfind(BASE + "/v1/", 0), 0u) << row.what << ": " << s.address;
            EXPECT_EQ(s.key, row.key) << row.what;
        }
    }
}

TEST(CloudApi, EachOperationSendsItsMethodPathAndRecord) {
    auto net = std::make_shared<ScriptedNet>();
    Api api(net, BASE, KEY);
    net->then(200, R"({"key":")" + KEY + "\"}");
    EXPECT_EQ(api.create_account(KEY).value(), KEY);
    net->then(200, R"({"key":")" + std::string(32, 'b') + "\"}");
    EXPECT_EQ(api.link_redeem("r8tp 6jwc").value(), std::string(32, 'b'));
    net->then(200, R"({"code":"R8TP-6JWC","expires_at":1700000600})");
    EXPECT_EQ(api.link_issue().value().expires_at, 1700000600u);
    net->then(200, R"({"saves":[],"quota_bytes":9,"used_bytes":3})");
    EXPECT_EQ(api.list_saves().value().used_bytes, 3u);
    net->then(200, R"({"id":"s1","used_bytes":6})");
    EXPECT_EQ(api.put_save(meta_of("packed"), "packed").value().id, "s1");
    net->then(200, wire::to_json(wire::cloud::SyncedSettings{}));
    EXPECT_TRUE(api.put_settings({}));
    net->then(200, wire::to_json(wire::cloud::Marks{}));
    EXPECT_TRUE(api.get_marks());
    net->then(200, wire::to_json(wire::cloud::HubList{}));
    EXPECT_TRUE(api.put_hub({}));
    wire::cloud::BenchReport bench;
    bench.morvek = "1.7.1";
    bench.device.os = "Linux";
    EXPECT_TRUE(api.post_bench(bench));
    EXPECT_TRUE(api.delete_save("s1"));
    EXPECT_EQ(net->paths(BASE),
              (std::vector<std::string>{"POST /v1/account", "POST /v1/link/redeem", "POST /v1/link", "GET /v1/saves",
                                        "PUT /v1/saves", "PUT /v1/settings", "GET /v1/marks", "PUT /v1/hub",
                                        "POST /v1/bench", "DELETE /v1/saves/s1"}));
    const auto sent = net->sent();
    EXPECT_EQ(sent[0].body, R"({"schema":1,"key":")" + KEY + "\"}");
    EXPECT_FALSE(sent[0].key) << "creating an account sends no key";
    EXPECT_EQ(sent[1].body, R"({"schema":1,"code":"r8tp 6jwc"})");
    EXPECT_FALSE(sent[1].key);
    EXPECT_EQ(sent[2].key, KEY);
    auto frame = wire::frame::decode<wire::cloud::SaveMeta>(sent[4].body);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->header, meta_of("packed"));
    EXPECT_EQ(frame->body, "packed");

    // A record that fails its own check is not sent.
    auto bad = meta_of("packed");
    bad.schema = 9;
    EXPECT_EQ(api.put_save(bad, "packed").error().text().rfind("refused: schema", 0), 0u);
    EXPECT_EQ(net->sent().size(), sent.size());
}

TEST(CloudApi, ABadAnswerNeverQuotesTheAnswer) {
    const std::string secret = "0123456789abcdef0123456789abcdef";
    for (const std::string& body : {R"({"key":")" + secret + "\"", R"({"key":")" + secret + R"(","key":"x"})",
                                    R"({"key":")" + secret + "XYZ\"}", R"({"key":[")" + secret + "\"]}"}) {
        auto net = std::make_shared<ScriptedNet>();
        net->then(200, body);
        auto got = Api(net, BASE, std::nullopt).link_redeem("R8TP-6JWC");
        ASSERT_FALSE(got) << body;
        EXPECT_TRUE(got.error().is<cloud::api::BadAnswer>()) << got.error().text();
        EXPECT_EQ(got.error().text().find("0123456789"), std::string::npos) << got.error().text();
    }
    EXPECT_EQ(cloud::api::message(R"({"error":"stale"})"), "stale");
    EXPECT_EQ(cloud::api::message(R"({"error":5})"), "");
    EXPECT_EQ(cloud::api::message(R"([1])"), "");
    EXPECT_TRUE(cloud::api::safe_save_key(std::string(128, 'a')));
    EXPECT_FALSE(cloud::api::safe_save_key(std::string(129, 'a')));
    EXPECT_FALSE(cloud::api::safe_save_key("x?y#"));
    EXPECT_FALSE(cloud::api::safe_save_key(""));
}
