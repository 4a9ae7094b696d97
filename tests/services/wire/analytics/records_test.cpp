#include "services/wire/analytics/records.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/golden.hpp"
#include "services/wire/analytics/perf.hpp"
#include "services/wire/json.hpp"
#include "services/wire/texts.hpp"

using wire_test::rep;
using wire_test::text_of;
using namespace wire::analytics;

namespace {

const std::string ID = rep("0123456789abcdef", 2);

Ping ping() { return Ping{1, ID, "1.7.1", "linux-x86_64", "quelmarch", "en", {}}; }

CrashReport crash() {
    CrashReport c;
    c.install_id = ID;
    c.morvek = "1.7.1";
    c.platform = "linux-x86_64";
    c.game = "quelmarch";
    c.screen = "battle";
    c.settings = {{"lang", "en"}};
    return c;
}

Event progress() { return Event{1000, Progress{12, 3, 40}}; }

}  // namespace

TEST(AnalyticsRecords, WrittenForms) {
    EXPECT_EQ(wire::to_json(progress()), R"({"at":1000,"kind":"progress","day":12,"hero_level":3,"army_size":40})");
    Ping p = ping();
    EXPECT_EQ(wire::to_json(p), R"({"schema":1,"install_id":")" + ID +
                                    R"(","morvek":"1.7.1","platform":"linux-x86_64","game":"quelmarch","lang":"en"})");
    p.day = 3;
    EXPECT_TRUE(wire::to_json(p).ends_with(R"("lang":"en","day":3})"));
    EXPECT_EQ(wire::to_json(Event{5, MapEnd{"m", MapOutcome::Win, 2, "world", {}, 9}}),
              R"({"at":5,"kind":"map_end","map":"m","outcome":"win","last_day":2,"last_screen":"world",)"
              R"("last_battle":null,"seconds_in_map":9})");
    EventBatch batch{1,
                     ID,
                     "1.7.1",
                     {progress(), Event{7, SessionStart{800, 600, "high"}},
                      Event{8, MapStart{"m", rep("a", 16), "hard", "max", {"x"}}},
                      Event{9, MapEnd{"m", MapOutcome::Loss, 2, "battle", BattleOutcome{Side::Foe, 4, 5, 6}, 9}},
                      Event{10, OlderSaveLoaded{SaveSource::Auto, 3}}, Event{11, SettingsChanged{{{"lang", "ru"}}}},
                      Event{12, UiCounters{{{"z", 1}, {"b", 2}}, 3}}, Event{13, SessionEnd{60}}}};
    EXPECT_EQ(text_of(validate(batch)), "");
    morvek_test::expect_golden("wire/event_batch.json", wire::to_json(batch));
    morvek_test::expect_golden("wire/crash_report.json", wire::to_json(crash()));
    DeviceInfo d{"Linux", "", "", "", 4, 8000, 1280, 720, 100, {}};
    const std::string dev = wire::to_json(d);
    EXPECT_TRUE(dev.ends_with(R"("scale_pct":100})"));
    EXPECT_EQ(std::count(dev.begin(), dev.end(), ':'), 9);
    EXPECT_EQ(wire::read<DeviceInfo>(dev).value(), d);
    EXPECT_EQ(wire::read<DeviceInfo>(dev.substr(0, dev.size() - 1) + R"(,"phone":null})").value(), d);
}

TEST(AnalyticsRecords, BattleOutcomeReadsStrictly) {
    auto a = wire::read<BattleOutcome>(R"({"foe_losses":3,"winner":"draw","x":0,"turns":1,"player_losses":2})");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, (BattleOutcome{Side::Draw, 1, 2, 3}));
    EXPECT_EQ(wire::read<BattleOutcome>(R"(["draw",1,2,3])").value(), *a);
    for (const char* bad : {R"({"winner":"Draw","turns":1,"player_losses":2,"foe_losses":3})",
                            R"({"winner":"draw","turns":1,"player_losses":2})",
                            R"({"winner":"draw","turns":1,"turns":1,"player_losses":2,"foe_losses":3})",
                            R"({"winner":"draw","turns":"1","player_losses":2,"foe_losses":3})", R"(["draw",1,2])"}) {
        auto r = wire::read<BattleOutcome>(bad);
        EXPECT_FALSE(r) << bad;
    }
    auto word = wire::read<BattleOutcome>(R"(["Draw",1,2,3])");
    EXPECT_NE(word.error().text().find(R"("player", "foe", "draw", "none")"), std::string::npos) << word.error().text();
}

TEST(AnalyticsRecords, PingLinkDeleteAndCrashRules) {
    struct Case {
        wire::Checked got;
        const char* want;
    };
    auto with = [](auto v, auto edit) {
        edit(v);
        return validate(v);
    };
    const Case cases[] = {
        {validate(ping()), ""},
        {with(ping(), [](Ping& p) { p.install_id = ""; }), "install_id: too short"},
        {with(ping(), [](Ping& p) { p.install_id += "a"; }), "install_id: 33 is over the limit 32"},
        {with(ping(), [](Ping& p) { p.morvek = ""; }), "morvek: empty"},
        {with(ping(), [](Ping& p) { p.lang = rep("e", 33); }), "lang: 33 is over the limit 32"},
        {with(ping(), [](Ping& p) { p.schema = 0; }), "schema: unsupported schema version"},
        {validate(LinkOut{"a-b9", "game-desktop", true, {}}), ""},
        {validate(LinkOut{"", "game-desktop", true, {}}), "link: not [a-z0-9-]{1,32}"},
        {validate(LinkOut{rep("a", 33), "game-desktop", true, {}}), "link: not [a-z0-9-]{1,32}"},
        {validate(LinkOut{"A", "game-desktop", true, {}}), "link: not [a-z0-9-]{1,32}"},
        {validate(LinkOut{"a_b", "game-desktop", true, {}}), "link: not [a-z0-9-]{1,32}"},
        {validate(LinkOut{"a", "site-Popup", true, {}}), "from: unknown place"},
        {validate(InstallDelete{1, ID}), ""},
        {validate(InstallDelete{1, "x"}), "install_id: too short"},
        {validate(crash()), ""},
        {with(crash(), [](CrashReport& c) { c.panic_text = rep("я", 65536); }), ""},
        {with(crash(), [](CrashReport& c) { c.panic_text = rep("я", 65537); }),
         "panic_text: 65537 is over the limit 65536"},
        {with(crash(), [](CrashReport& c) { c.log.assign(200, rep("l", 2000)); }), ""},
        {with(crash(), [](CrashReport& c) { c.log.assign(201, ""); }), "log: 201 is over the limit 200"},
        {with(crash(),
              [](CrashReport& c) {
                  c.log = {"a", rep("l", 2001), rep("l", 3000)};
              }),
         "log line: 2001 is over the limit 2000"},
        {with(crash(), [](CrashReport& c) { c.screen = ""; }), "screen: empty"},
        {with(crash(), [](CrashReport& c) { c.settings[".."] = ""; }), "settings: path separator in a key"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(text_of(cases[i].got), cases[i].want) << "case " << i;
}

TEST(AnalyticsRecords, EventRules) {
    struct Case {
        Event event;
        const char* want;
    };
    std::map<std::string, std::uint32_t> windows, too_many;
    for (int i = 0; i < 256; ++i) windows[std::to_string(i)] = 1;
    too_many = windows;
    too_many["/"] = 1;
    const Case cases[] = {
        {Event{0, SessionEnd{1}}, "at: no time"},
        {Event{4102444800, SessionEnd{1}}, ""},
        {Event{4102444801, SessionEnd{1}}, "at: 4102444801 is over the limit 4102444800"},
        {Event{1, SessionStart{16385, 1, "g"}}, "screen_w: 16385 is over the limit 16384"},
        {Event{1, SessionStart{1, 1, ""}}, "graphics: empty"},
        {Event{1, SessionEnd{10000001}}, "seconds: 10000001 is over the limit 10000000"},
        {Event{1, MapStart{"m", rep("a", 16), "d", "a", {}}}, ""},
        {Event{1, MapStart{"m", rep("a", 15), "d", "a", {}}}, "map_hash: too short"},
        {Event{1, MapStart{"m", rep("a", 17), "d", "a", {}}}, "map_hash: 17 is over the limit 16"},
        {Event{1, MapStart{"m", "ABCDEF0123456789", "d", "a", {}}}, "map_hash: not lowercase hex"},
        {Event{1, MapStart{"m", rep("a", 16), "d", "a", std::vector<std::string>(65, "x")}},
         "experiments: 65 is over the limit 64"},
        {Event{1, MapStart{"m", rep("a", 16), "d", "a", {"x", ""}}}, "experiments: empty"},
        {Event{1, Progress{1000001, 0, 0}}, "day: 1000001 is over the limit 1000000"},
        {Event{1, Progress{0, 1001, 0}}, "hero_level: 1001 is over the limit 1000"},
        {Event{1, MapEnd{"m", MapOutcome::Win, 1, "s", {}, 1}}, ""},
        {Event{1, MapEnd{"m", MapOutcome::Win, 1, "s", BattleOutcome{Side::Player, 100001, 0, 0}, 1}},
         "turns: 100001 is over the limit 100000"},
        {Event{1, MapEnd{"m", MapOutcome::Win, 1, "s", {}, 10000001}},
         "seconds_in_map: 10000001 is over the limit 10000000"},
        {Event{1, OlderSaveLoaded{SaveSource::Quick, 10001}}, "save_version: 10001 is over the limit 10000"},
        {Event{1, SettingsChanged{{{"lang", ""}}}}, "setting value: empty"},
        {Event{1, SettingsChanged{{{"lang", "a/b"}}}}, "setting value: path separator in a key"},
        {Event{1, SettingsChanged{std::vector<Setting>(64, {"a", "b"})}}, ""},
        {Event{1, SettingsChanged{std::vector<Setting>(65, {"a", "b"})}}, "changed: 65 is over the limit 64"},
        {Event{1, UiCounters{windows, 0}}, ""},
        {Event{1, UiCounters{too_many, 0}}, "windows: 257 is over the limit 256"},
        {Event{1, UiCounters{{{"w", 1000001}}, 0}}, "window count: 1000001 is over the limit 1000000"},
        {Event{1, UiCounters{{}, 1000001}}, "hints: 1000001 is over the limit 1000000"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(text_of(validate(cases[i].event)), cases[i].want) << "case " << i;

    EventBatch batch{1, ID, "1.7.1", {}};
    EXPECT_EQ(text_of(validate(batch)), "");
    batch.events.assign(500, progress());
    EXPECT_EQ(text_of(validate(batch)), "");
    batch.events.push_back(Event{0, SessionEnd{}});
    EXPECT_EQ(text_of(validate(batch)), "events: 501 is over the limit 500");
    batch.events.resize(3);
    batch.events[1].at = 0;
    EXPECT_EQ(text_of(validate(batch)), "at: no time");
}

TEST(AnalyticsRecords, DeviceRules) {
    auto check = [](auto edit) {
        DeviceInfo d{"Linux", "", "", "", 4, 8000, 1280, 720, 100, {}};
        edit(d);
        return text_of(validate(d));
    };
    EXPECT_EQ(check([](DeviceInfo&) {}), "");
    EXPECT_EQ(check([](DeviceInfo& d) { d.os = ""; }), "os: empty");
    EXPECT_EQ(check([](DeviceInfo& d) { d.cpu_cores = 1025; }), "cpu_cores: 1025 is over the limit 1024");
    EXPECT_EQ(check([](DeviceInfo& d) { d.scale_pct = 1000; }), "");
    EXPECT_EQ(check([](DeviceInfo& d) { d.scale_pct = 1001; }), "scale_pct: 1001 is over the limit 1000");
    EXPECT_EQ(check([](DeviceInfo& d) { d.phone = ""; }), "");
    EXPECT_EQ(check([](DeviceInfo& d) { d.phone = "a\tb"; }), "phone: control character");
    EXPECT_EQ(check([](DeviceInfo& d) { d.gpu = rep("g", 257); }), "gpu: 257 is over the limit 256");
    EXPECT_EQ(check([](DeviceInfo& d) { d.ram_mb = 4000001; }), "ram_mb: 4000001 is over the limit 4000000");
}

TEST(AnalyticsRecords, EventBatchReadsBack) {
    const std::string golden =
        wire::to_json(wire::read<EventBatch>(R"({"schema":1,"install_id":"","morvek":"","events":[]})").value());
    EXPECT_EQ(golden, R"({"schema":1,"install_id":"","morvek":"","events":[]})");
    std::ifstream in(std::string(MORVEK_TEST_DATA) + "/wire/event_batch.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto batch = wire::read<EventBatch>(text);
    ASSERT_TRUE(batch) << batch.error().text();
    EXPECT_EQ(batch->events.size(), 8u);
    EXPECT_EQ(wire::to_json(*batch), text);
    auto shuffled = wire::read<Event>(R"({"army_size":40,"kind":"progress","hero_level":3,"day":12,"at":1000})");
    ASSERT_TRUE(shuffled);
    EXPECT_EQ(*shuffled, progress());
    for (const char* bad :
         {R"({"at":1,"kind":"nap"})", R"({"kind":"session_end","seconds":1})", R"({"at":1,"kind":"session_end"})",
          R"({"at":-1,"kind":"session_end","seconds":1})", R"({"at":1,"at":2,"kind":"session_end","seconds":1})"})
        EXPECT_FALSE(wire::read<Event>(bad)) << bad;
}
