#include "services/telemetry/hub.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/env.hpp"
#include "services/telemetry/support.hpp"
#include "services/wire/analytics/records.hpp"

namespace {

using morvek_test::telemetry_rig::Rig;
using telemetry::Consent;
using telemetry::queue::Class;

TEST(TelemetryHub, BeforeAYesNothingButTheDeleteRequestIsQueuedAndNoIdIsMade) {
    for (Consent c : {Consent::Unknown, Consent::No}) {
        Rig rig(c);
        EXPECT_EQ(rig.hub->ping_if_due(20000, "qm", "en").value_or(true), false);
        auto click = rig.hub->link_out("promo-1", "game-desktop", 20000);
        ASSERT_FALSE(click);
        EXPECT_EQ(click.error().debug(), "NoConsent");
        EXPECT_FALSE(rig.state().install_id) << "no id before a yes";
        auto batch =
            rig.hub->enqueue_bytes("/v1/events", Class::Consent, "{}", std::nullopt, std::nullopt, std::nullopt, 0);
        EXPECT_FALSE(batch);
        EXPECT_TRUE(rig.paths().empty());
    }
}

TEST(TelemetryHub, AfterYesOnePingADayAndANoDropsTheConsentItems) {
    Rig rig(Consent::Unknown);
    EXPECT_EQ(rig.hub->consent_now(), Consent::Unknown);
    rig.hub->set_consent(Consent::Yes, "1.7.1");
    EXPECT_EQ(rig.hub->consent_now(), Consent::Yes);
    EXPECT_EQ(rig.hub->ping_if_due(20000, "qm", "en").value_or(false), true);
    EXPECT_EQ(rig.hub->ping_if_due(20000, "qm", "en").value_or(true), false);
    EXPECT_EQ(rig.hub->ping_if_due(20001, "qm", "ru").value_or(false), true);
    auto ping = wire::read<wire::analytics::Ping>(rig.body(0));
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->install_id, *rig.state().install_id);
    EXPECT_EQ(ping->platform, telemetry::platform_text());
    EXPECT_EQ(*ping->day, 20000);
    ASSERT_TRUE(rig.hub->link_out("promo-1", "game-desktop", 20001));
    ASSERT_TRUE(rig.hub->link_out("promo-1", "game-desktop", 20001));
    EXPECT_TRUE(wire::read<wire::analytics::LinkOut>(rig.body(2))->first);
    EXPECT_FALSE(wire::read<wire::analytics::LinkOut>(rig.body(3))->first);
    EXPECT_EQ(rig.state().links_out, std::vector<std::string>{"promo-1"});
    rig.hub->set_consent(Consent::Yes, "1.7.1");
    EXPECT_EQ(rig.paths().size(), 4u) << "a second yes deletes nothing";
    rig.hub->set_consent(Consent::No, "1.7.1");
    EXPECT_TRUE(rig.paths().empty());
    EXPECT_EQ(rig.state().asked_version, "1.7.1");
}

// Items carry crash texts and saves: the folders and files are the user's
// alone. A time past 2100 is no time: an item waits until then at most.
TEST(TelemetryHub, ItsFilesAreTheUsersAloneAndNoItemWaitsPastTheLastTime) {
    namespace fs = std::filesystem;
    Rig rig(Consent::Yes);
    (void)rig.hub->install_id();
    auto seq =
        rig.hub->enqueue_bytes("/v1/perf", Class::Consent, "{}", std::nullopt, std::nullopt, std::nullopt, UINT64_MAX);
    ASSERT_TRUE(seq);
    {
        std::lock_guard lock(rig.hub->queue_mutex());
        EXPECT_EQ(rig.hub->queue().items().at(0).meta.not_before, 4102444800u);
    }
    const auto bits = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    const fs::path queue = rig.dir / "queue";
    EXPECT_EQ(bits(rig.dir.path()), fs::perms::owner_all);
    EXPECT_EQ(bits(queue), fs::perms::owner_all);
    for (const fs::path& file : {rig.dir / "state.json", queue / telemetry::queue::Queue::file_name(*seq)})
        EXPECT_EQ(bits(file), fs::perms::owner_read | fs::perms::owner_write) << file;
}

TEST(TelemetryHub, DeleteMyDataQueuesOnlyTheRequestForTheOldId) {
    Rig rig(Consent::Yes);
    ASSERT_TRUE(rig.hub->ping_if_due(20000, "qm", "en"));
    rig.hub->remember_crash_id("T", "c-1");
    ASSERT_TRUE(rig.hub->link_out("promo-1", "game-desktop", 20000));
    const std::string old = rig.hub->install_id();
    auto r = rig.hub->delete_my_data();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, old);
    EXPECT_EQ(rig.paths(), std::vector<std::string>{"/v1/install/delete"});
    EXPECT_EQ(wire::read<wire::analytics::InstallDelete>(rig.body(0))->install_id, old);
    const auto s = rig.state();
    EXPECT_NE(*s.install_id, old);
    EXPECT_FALSE(s.last_ping_day);
    EXPECT_TRUE(s.crash_ids.empty());
    EXPECT_EQ(s.consent, Consent::Yes);
    EXPECT_EQ(s.links_out.size(), 1u);

    // A new id keeps the delete request and drops what was queued under consent.
    ASSERT_TRUE(
        rig.hub->enqueue_bytes("/v1/events", Class::Consent, "{}", std::nullopt, std::nullopt, std::nullopt, 0));
    const std::string before = rig.hub->install_id();
    EXPECT_NE(rig.hub->new_install_id(), before);
    EXPECT_EQ(rig.paths(), std::vector<std::string>{"/v1/install/delete"});

    // An edited id: the queue is emptied, the id kept and the refusal returned.
    telemetry::state::State bad = rig.state();
    bad.install_id = "not an id";
    ASSERT_TRUE(telemetry::state::save(rig.dir.path(), bad));
    auto refused = rig.hub->delete_my_data();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::holds_alternative<telemetry::Refused::Invalid>(refused.error().what));
    EXPECT_TRUE(rig.paths().empty());
    EXPECT_EQ(*rig.state().install_id, "not an id");
}

TEST(TelemetryHub, RefusalsHaveTheirDebugForms) {
    using telemetry::Refused;
    using telemetry::queue::PushError;
    EXPECT_EQ((Refused{Refused::Invalid{"a \"b\"\n"}}).debug(), "Invalid(\"a \\\"b\\\"\\n\")");
    EXPECT_EQ((Refused{Refused::Queue{PushError{PushError::TooBig{5, 4}}}}).debug(),
              "Queue(TooBig { len: 5, cap: 4 })");
    EXPECT_EQ((Refused{Refused::Queue{PushError{PushError::Io{"disk"}}}}).debug(), "Queue(Io(\"disk\"))");
    EXPECT_EQ((Refused{Refused::BattleCap{}}).debug(), "BattleCap");
}

TEST(TelemetryHub, TheBattleOffsetIsKeptForItsSlot) {
    Rig rig(Consent::Yes);
    const std::uint64_t a = rig.hub->battle_offset(100, 7);
    EXPECT_LE(a, 900u);
    EXPECT_EQ(rig.state().battle_offset, (telemetry::state::SlotOffset{100, a}));
    EXPECT_EQ(rig.hub->battle_offset(100, 8), a) << "read back, not computed again";
    rig.hub->battle_offset(101, 7);
    EXPECT_EQ(rig.state().battle_offset->slot, 101u);
}

TEST(TelemetryHub, TheEnvironmentSwitchesTelemetryOff) {
    const struct {
        const char* name;
        const char* value;
        bool active;
    } cases[] = {{"MORVEK_TELEMETRY", "off", false},
                 {"MORVEK_TELEMETRY", "OFF", true},
                 {"MORVEK_TELEMETRY", "0", true},
                 {"MORVEK_SNAPSHOT", "", false},
                 {"MORVEK_SCENE", "x", false}};
    for (const auto& c : cases) {
        const int code = morvek_test::in_child([&] {
            morvek_test::TempDir home("home");
            morvek_test::set_env("HOME", home.path().string());
            morvek_test::set_env("MORVEK_TELEMETRY", std::nullopt);
            morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
            morvek_test::set_env("MORVEK_SCENE", std::nullopt);
            morvek_test::set_env(c.name, std::string(c.value));
            telemetry::start(std::nullopt);
            telemetry::start(std::nullopt);
            return (telemetry::hub() != nullptr) == c.active ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << c.name << "=" << c.value;
    }
}

}  // namespace
