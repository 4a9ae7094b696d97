#include "services/telemetry/battles.hpp"

#include <gtest/gtest.h>

#include "services/telemetry/support.hpp"

namespace {

using morvek_test::telemetry_rig::Rig;
using telemetry::Consent;
namespace battles = telemetry::battles;

battles::Packed packed(Rig& rig, std::size_t bytes = 100) {
    rules::recording::header::ReplayHeader h;
    h.map = "Valley";
    h.map_hash = 0xabc;
    battles::Facts f;
    f.install_id = rig.hub->install_id();
    f.game = "qm";
    f.started_at = f.ended_at = 1700000000;
    auto p = battles::pack_bytes(h, std::string(bytes, 'r'), f);
    EXPECT_TRUE(p) << (p ? "" : p.error());
    return p ? *p : battles::Packed{};
}

TEST(TelemetryBattles, PackNeedsAMapAndItsHash) {
    Rig rig(Consent::Yes);
    rules::recording::header::ReplayHeader h;
    rules::recording::hook::CapturedBattle b;
    EXPECT_EQ(battles::pack(h, b, {}).error(), "a battle with no map is not recorded");
    h.map = "Valley";
    EXPECT_EQ(battles::pack(h, b, {}).error(), "a battle with no map hash is not recorded");
    const auto p = packed(rig);
    EXPECT_EQ(p.upload.map_hash, "0000000000000abc");
    EXPECT_EQ(p.upload.record_len, 100u);
    EXPECT_EQ(p.upload.platform, telemetry::platform_text());
    h.map_hash = 1;
    battles::Facts f;
    f.install_id = rig.hub->install_id();
    f.game = "qm";
    EXPECT_FALSE(battles::pack_bytes(h, std::string(4194305, 'r'), f)) << "over the record limit";
}

TEST(TelemetryBattles, ReleasesAreSpreadOverTheNextHourAndCappedPerSlot) {
    Rig rig(Consent::Yes);
    const auto p = packed(rig);
    const std::uint64_t ten = 1700000000 - 1700000000 % 3600 + 36000;  // a whole hour
    auto a = battles::submit(*rig.hub, p, ten + 5 * 60);
    auto b = battles::submit(*rig.hub, p, ten + 55 * 60);
    ASSERT_TRUE(a && b);
    const auto& items = rig.hub->queue().items();
    const std::uint64_t release = items[0].meta.not_before;
    EXPECT_EQ(items[1].meta.not_before, release);
    EXPECT_GE(release, ten + 3600);
    EXPECT_LE(release, ten + 3600 + 900);
    ASSERT_TRUE(battles::submit(*rig.hub, p, ten + 3600));
    EXPECT_GE(rig.hub->queue().items()[2].meta.not_before, ten + 7200) << "11:00:00 goes into the 12:00 slot";
    for (int i = 2; i < 60; ++i) ASSERT_TRUE(battles::submit(*rig.hub, p, ten + 60)) << i;
    auto capped = battles::submit(*rig.hub, p, ten + 60);
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.error().debug(), "BattleCap");
    EXPECT_EQ(rig.hub->battles_capped.load(), 1u);
    battles::Packed changed = p;
    changed.upload.record_len = 99;
    EXPECT_EQ(battles::submit(*rig.hub, changed, ten).error().debug(),
              "Invalid(\"the record's length is not the header's\")");
    rig.hub->set_consent(Consent::No, "1.7.1");
    EXPECT_EQ(battles::submit(*rig.hub, p, ten + 9000).error().debug(), "NoConsent");
    EXPECT_EQ(rig.hub->battles_capped.load(), 1u);
}

}  // namespace
