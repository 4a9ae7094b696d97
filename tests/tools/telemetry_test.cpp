// The telemetry sender against the services stand-in, over the services'
// transport: a ping, a play batch and a crash report whose answered id is
// remembered for the save that follows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/cloud/http.hpp"
#include "standin.hpp"
#include "support/services/cloud/use_net.hpp"
#include "support/services/net/pki.hpp"
#include "support/services/net/server.hpp"
#include "core/platform/write_file.hpp"
#include "services/telemetry/crash.hpp"
#include "services/telemetry/support.hpp"
#include "services/telemetry/transport.hpp"
#include "services/telemetry/worker.hpp"
#include "services/wire/analytics/records.hpp"

namespace {

using morvek_test::net::pki;
using morvek_test::telemetry_rig::Rig;

struct Services {
    morvek_test::TempDir root{"standin-telemetry"};
    std::unique_ptr<standin::Standin> server;
    std::optional<morvek_test::cloud::UseNet> net;
    Services() {
        standin::Options o;
        o.root = root.path();
        o.cert = pki().good.cert;
        o.key = pki().good.key;
        server = std::make_unique<standin::Standin>(o);
        update::net::Config c;
        c.ca_file = pki().ca;
        c.connect_to = morvek_test::net::connect_to_port(server->port());
        c.loopback_only = true;
        net.emplace(std::make_shared<cloud::http::Curl>(c));
    }
    bool saw(const std::string& start) const {
        const auto r = server->requests();
        return std::any_of(r.begin(), r.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
};

TEST(TelemetryStandin, PingsBatchesAndCrashReportsArriveAndAreAnswered) {
    Services s;
    Rig rig(telemetry::Consent::Yes);
    telemetry::transport::Live live;
    const std::vector<std::string> bases = {"https://api.site.test/api"};
    ASSERT_TRUE(rig.hub->ping_if_due(20000, "qm", "en"));
    wire::analytics::CrashReport r;
    r.install_id = rig.hub->install_id();
    r.morvek = "1.7.1";
    r.platform = telemetry::platform_text();
    r.game = "qm";
    r.screen = "world map";
    r.panic_text = "boom";
    ASSERT_TRUE(rig.hub->enqueue_token("/v1/crash", telemetry::queue::Class::Consent, r, std::string("T")));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(telemetry::worker::step(*rig.hub, live, bases, 1700000000),
                  telemetry::worker::Outcome(telemetry::worker::Progress{}))
            << i;
    EXPECT_TRUE(s.saw("POST /api/v1/ping 200")) << ::testing::PrintToString(s.server->requests());
    EXPECT_TRUE(s.saw("POST /api/v1/crash 200"));
    EXPECT_TRUE(rig.hub->crash_ids().contains("T")) << "the report's id is kept for its save";
    EXPECT_TRUE(rig.paths().empty());

    // The save goes after its report, under the id the server answered.
    const auto save = s.root.path() / "crashed.mvsave";
    ASSERT_TRUE(platform::replace_file(save, "the crashed game"));
    ASSERT_TRUE(telemetry::crash::queue_save(*rig.hub, "T", save));
    EXPECT_EQ(telemetry::worker::step(*rig.hub, live, bases, 1700000000),
              telemetry::worker::Outcome(telemetry::worker::Progress{}));
    EXPECT_TRUE(s.saw("POST /api/v1/crash/save 200")) << ::testing::PrintToString(s.server->requests());
}

}  // namespace
