#include "services/telemetry/events.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "services/telemetry/support.hpp"

namespace {

using morvek_test::telemetry_rig::Rig;
using telemetry::Consent;
using telemetry::events::Tracker;
using namespace wire::analytics;

std::vector<EventBatch> batches(Rig& rig) {
    std::vector<EventBatch> out;
    for (std::size_t i = 0; i < rig.paths().size(); ++i) {
        auto b = wire::read<EventBatch>(rig.body(i));
        EXPECT_TRUE(b);
        if (b) out.push_back(*b);
    }
    return out;
}

std::vector<std::string> kinds(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(kind_word(e.kind));
    return out;
}

TEST(TelemetryEvents, WithoutConsentNothingIsHeldOrKept) {
    Rig rig(Consent::Unknown);
    Tracker t(*rig.hub);
    t.session_start(*rig.hub, 100, 1280, 800, "high");
    t.count_window(*rig.hub, "hero");
    t.map_start(*rig.hub, 100, "m", "0011223344556677", "0", "original", {});
    t.flush(*rig.hub, 200);
    EXPECT_TRUE(t.pending().empty());
    EXPECT_TRUE(t.windows().empty());
    EXPECT_FALSE(t.run());
    EXPECT_FALSE(std::filesystem::exists(rig.dir / "runs.json"));
    EXPECT_TRUE(rig.paths().empty());
}

TEST(TelemetryEvents, ProgressEveryFiveDaysAndTheRunOnDisk) {
    Rig rig(Consent::Yes);
    Tracker t(*rig.hub);
    t.map_start(*rig.hub, 100, "m", "0011223344556677", "0", "original", {});
    EXPECT_EQ(t.run()->last_screen, "world map");
    for (std::uint32_t day : {0u, 3u, 5u, 9u, 10u}) t.progress(*rig.hub, 100, day, 1, 2);
    std::vector<std::uint32_t> days;
    for (const auto& e : t.pending())
        if (const auto* p = std::get_if<Progress>(&e.kind)) days.push_back(p->day);
    EXPECT_EQ(days, (std::vector<std::uint32_t>{0, 5, 10}));
    auto kept = record::read<telemetry::events::Run>(morvek_test::read_file(rig.dir / "runs.json"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->last_day, 10u);
    // A new tracker (the next start) goes on with the run.
    Tracker again(*rig.hub);
    ASSERT_TRUE(again.run());
    EXPECT_EQ(again.run()->map, "m");
    t.map_end(*rig.hub, 200, false);
    t.map_end(*rig.hub, 201, false);
    EXPECT_EQ(kinds(t.pending()),
              (std::vector<std::string>{"map_start", "progress", "progress", "progress", "map_end"}));
    EXPECT_FALSE(std::filesystem::exists(rig.dir / "runs.json"));
}

TEST(TelemetryEvents, ARunLeftForAWeekIsAbandonedAtItsLastSecond) {
    for (std::uint64_t age : {604799u, 604800u}) {
        Rig rig(Consent::Yes);
        {
            Tracker t(*rig.hub);
            t.map_start(*rig.hub, 1000, "m", "0011223344556677", "0", "original", {});
        }
        Tracker t(*rig.hub);
        t.session_start(*rig.hub, 1000 + age, 1280, 800, "high");
        const bool abandoned = !t.run();
        EXPECT_EQ(abandoned, age == 604800u) << age;
        if (abandoned) {
            const Event& e = t.pending().front();
            EXPECT_EQ(e.at, 1000u);
            EXPECT_EQ(std::get<MapEnd>(e.kind).outcome, MapOutcome::Abandoned);
        }
    }
}

TEST(TelemetryEvents, AFlushCutsBatchesOf500AndBadEventsAreDropped) {
    Rig rig(Consent::Yes);
    Tracker t(*rig.hub);
    std::vector<Setting> many(65, Setting{"a", "b"});
    ::testing::internal::CaptureStderr();
    t.settings_changed(*rig.hub, 5, many);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(t.pending().empty());
    EXPECT_NE(err.find("telemetry: a play event is dropped: "), std::string::npos) << err;
    // 1,201 events, flushed once the last is in.
    t.session_start(*rig.hub, 5, 1280, 800, "high");
    for (int i = 0; i < 1200; ++i) t.older_save_loaded(*rig.hub, 5, SaveSource::Manual, 11, 12);
    t.session_end(*rig.hub, 9);
    t.flush(*rig.hub, 10);
    const auto b = batches(rig);
    std::vector<std::size_t> sizes;
    std::size_t total = 0;
    for (const auto& x : b) {
        sizes.push_back(x.events.size());
        total += x.events.size();
    }
    EXPECT_EQ(total, 1202u);  // with the session's end
    for (std::size_t s : sizes) EXPECT_LE(s, 500u);
    EXPECT_EQ(b.front().events.front().kind.index(), 0u) << "recording order";
    t.older_save_loaded(*rig.hub, 11, SaveSource::Quick, 12, 12);
    EXPECT_TRUE(t.pending().empty()) << "a save of the current version is no event";
}

TEST(TelemetryEvents, AFlushOf1201EventsGivesThreeBatchesInOrder) {
    Rig rig(Consent::Yes);
    Tracker t(*rig.hub);
    for (std::uint64_t i = 1; i <= 1201; ++i) t.push(i, SessionEnd{i});
    t.flush(*rig.hub, 5000);
    const auto b = batches(rig);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].events.size(), 500u);
    EXPECT_EQ(b[1].events.size(), 500u);
    EXPECT_EQ(b[2].events.size(), 201u);
    EXPECT_EQ(b[1].events.front().at, 501u);
    EXPECT_EQ(b[0].install_id, rig.hub->install_id());
}

TEST(TelemetryEvents, TickCountsAtMostAMinuteOfAPause) {
    Rig rig(Consent::Yes);
    Tracker t(*rig.hub);
    t.map_start(*rig.hub, 100, "m", "0011223344556677", "0", "original", {});
    t.tick(*rig.hub, 110, true);
    t.tick(*rig.hub, 710, true);
    EXPECT_EQ(t.run()->seconds_in_map, 70u);
    t.tick(*rig.hub, 720, false);
    EXPECT_EQ(t.run()->seconds_in_map, 70u);
}

TEST(TelemetryEvents, DifferingSettingsAreNamedByTheirPlainValues) {
    auto v = [](const char* json) { return *record::read<record::Value>(json); };
    const auto d = telemetry::events::differing_settings(
        v(R"({"a":true,"b":false,"c":0.5,"d":"High","e":"low_1","f":[1],"g":null,"h":3,"same":1,"long":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})"),
        v(R"({"same":1})"));
    std::vector<std::string> got;
    for (const auto& s : d) got.push_back(s.name + "=" + s.value);
    EXPECT_EQ(got, (std::vector<std::string>{"a=on", "b=off", "c=0.5", "e=low_1", "f=set", "g=none", "h=3"}));
    EXPECT_TRUE(telemetry::events::differing_settings(v("[]"), v("{}")).empty());
}

}  // namespace
