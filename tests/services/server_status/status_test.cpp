#include "services/server_status/status.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "services/cloud/http.hpp"
#include "support/env.hpp"
#include "support/services/cloud/use_net.hpp"
#include "support/services/server_status/reset.hpp"
#include "services/telemetry/active.hpp"

namespace {

// Records what the probe sent and answers with a fixed status.
struct Recorder final : cloud::http::Net {
    std::mutex lock;
    std::vector<std::string> addresses;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string method;
    std::optional<std::uint16_t> status;
    base::Result<cloud::http::Reply, std::string> send(const cloud::http::Request& r) override {
        std::lock_guard g(lock);
        addresses.emplace_back(r.address);
        headers = r.headers;
        method = r.method;
        if (!status) return base::err(std::string("refused"));
        return cloud::http::Reply{*status, "", std::nullopt};
    }
    std::size_t sent() {
        std::lock_guard g(lock);
        return addresses.size();
    }
};

// Waits, bounded, until the probe noted a status.
bool settled() {
    for (int i = 0; i < 200; ++i) {
        if (server_status::last() != server_status::UNKNOWN) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Fresh : ::testing::Test {
    void SetUp() override { morvek_test::reset_server_status(); }
    void TearDown() override { morvek_test::reset_server_status(); }
    morvek_test::EnvVar telemetry{"MORVEK_TELEMETRY", std::nullopt};
    morvek_test::EnvVar snapshot{"MORVEK_SNAPSHOT", std::nullopt};
    morvek_test::EnvVar scene{"MORVEK_SCENE", std::nullopt};
};

}  // namespace

TEST_F(Fresh, ProbesOnceTheFirstAddressTrimmed) {
    auto net = std::make_shared<Recorder>();
    morvek_test::cloud::UseNet use(net);
    server_status::ProbeConfig config{true, {"https://api.example.test/v1//"}};
    EXPECT_FALSE(server_status::start_probe(false, {false, config.api}));  // neither account nor telemetry
    EXPECT_TRUE(server_status::start_probe(false, config));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server_status::last(), server_status::OFFLINE);  // no reply
    EXPECT_FALSE(server_status::start_probe(true, config));
    server_status::note(server_status::UNKNOWN);
    EXPECT_FALSE(server_status::start_probe(true, config));  // once a run
    ASSERT_EQ(net->sent(), 1u);
    EXPECT_EQ(net->addresses[0], "https://api.example.test/v1/healthz");
    EXPECT_EQ(net->method, "GET");
    EXPECT_EQ(net->headers, cloud::http::build_headers());
}

TEST_F(Fresh, ProbeAnswerBelow500IsOnline) {
    for (auto [status, want] : {std::pair<std::uint16_t, std::uint8_t>{404, 0}, {499, 0}, {500, 1}, {503, 1}}) {
        morvek_test::reset_server_status();
        auto net = std::make_shared<Recorder>();
        net->status = status;
        morvek_test::cloud::UseNet use(net);
        ASSERT_TRUE(server_status::start_probe(true, {false, {"https://a.test"}}));
        ASSERT_TRUE(settled());
        EXPECT_EQ(server_status::last(), want) << status;
    }
}

TEST_F(Fresh, OfflineTransportGivesOffline) {
    morvek_test::cloud::UseNet use(std::make_shared<cloud::http::Offline>());
    EXPECT_EQ(server_status::mark(true, false, 0), 3);
    ASSERT_TRUE(server_status::start_probe(true, {false, {"https://a.test"}}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server_status::mark(true, false, 0), 1);
}

TEST_F(Fresh, NoProbeWhenTelemetryIsSwitchedOff) {
    auto net = std::make_shared<Recorder>();
    morvek_test::cloud::UseNet use(net);
    struct Case {
        const char* name;
        const char* value;
        bool active;
    };
    const Case cases[] = {{"MORVEK_TELEMETRY", "off", false},
                          {"MORVEK_TELEMETRY", "OFF", true},
                          {"MORVEK_SNAPSHOT", "", false},
                          {"MORVEK_SCENE", "x", false}};
    for (const auto& c : cases) {
        morvek_test::EnvVar v(c.name, c.value);
        EXPECT_EQ(telemetry::active(), c.active) << c.name << "=" << c.value;
        if (!c.active) {
            EXPECT_FALSE(server_status::start_probe(true, {true, {"https://a.test"}}));
        }
    }
    EXPECT_EQ(net->sent(), 0u);
}

TEST(ServerStatus, MarkTable) {
    morvek_test::reset_server_status();
    struct Case {
        bool telemetry, account;
        std::uint32_t code;
        std::uint8_t status;  // what last() holds
        std::uint8_t mark;
    };
    const Case cases[] = {
        {false, false, 4, 0, 2}, {false, false, 0, 2, 2}, {true, false, 0, 2, 3}, {false, true, 2, 2, 3},
        {true, false, 0, 1, 1},  {true, false, 2, 0, 0},  {true, false, 4, 1, 0}, {false, true, 1, 2, 0},
        {true, true, 5, 1, 0},   {true, false, 3, 0, 1},  {true, false, 6, 0, 1}, {false, true, 99, 2, 1},
    };
    for (const auto& c : cases) {
        server_status::note(c.status);
        EXPECT_EQ(server_status::mark(c.telemetry, c.account, c.code), c.mark)
            << c.telemetry << c.account << " code " << c.code << " status " << int(c.status);
    }
    morvek_test::reset_server_status();
}

TEST(ServerStatus, ForcedTable) {
    const std::pair<const char*, std::optional<std::uint8_t>> cases[] = {
        {"online", 0}, {"offline", 1}, {"off", 2}, {"unknown", 3}, {"Offline", {}}, {"", {}}, {"online ", {}}};
    for (const auto& [value, want] : cases) {
        morvek_test::EnvVar v("MORVEK_SERVER_STATUS", value);
        EXPECT_EQ(server_status::forced(), want) << value;
    }
    morvek_test::EnvVar unset("MORVEK_SERVER_STATUS", std::nullopt);
    EXPECT_EQ(server_status::forced(), std::nullopt);
}
