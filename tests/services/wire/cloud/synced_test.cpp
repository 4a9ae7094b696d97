#include "services/wire/cloud/synced.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/golden.hpp"
#include "services/wire/texts.hpp"

using wire_test::rep;
using wire_test::text_of;
using namespace wire::cloud;

namespace {

wire::analytics::DeviceInfo device() {
    wire::analytics::DeviceInfo d;
    d.os = "Linux";
    d.cpu_cores = 8;
    d.ram_mb = 16000;
    d.screen_w = 1920;
    d.screen_h = 1080;
    d.scale_pct = 100;
    return d;
}

BenchReport bench() {
    BenchReport b;
    b.morvek = "1.7.1";
    b.at = 1700000000;
    b.device = device();
    b.settings = {{"vsync", "on"}};
    b.scenes = {{"battle", 16.25f, 33.5f, 600}};
    return b;
}

}  // namespace

TEST(SyncedRecords, MarkLevelReadsLeniently) {
    struct Case {
        const char* json;
        MarkLevel level;
    };
    const Case cases[] = {{R"("green")", MarkLevel::Green},   {R"("Green")", MarkLevel::Yellow},
                          {R"("yellow")", MarkLevel::Yellow}, {"3", MarkLevel::Yellow},
                          {"null", MarkLevel::Yellow},        {R"("red")", MarkLevel::Red},
                          {R"(["red"])", MarkLevel::Yellow},  {R"({"a":1})", MarkLevel::Yellow},
                          {R"("fixes")", MarkLevel::Fixes},   {R"("grey")", MarkLevel::Grey}};
    for (const auto& c : cases) {
        auto r = wire::read<MarkRecord>(std::string(R"({"level":)") + c.json + R"(,"date":"","mark":null})");
        ASSERT_TRUE(r) << c.json;
        EXPECT_EQ(r->level, c.level) << c.json;
    }
    EXPECT_FALSE(wire::read<MarkRecord>(R"({"level":"red,"date":"","mark":null})"));
    EXPECT_EQ(wire::to_json(MarkRecord{}), R"({"level":"yellow","date":"","mark":null})");
}

TEST(SyncedRecords, MapsInByteOrderAndLaterKeyWins) {
    Marks m;
    m.updated_at = 5;
    auto mark = wire::read<MarkRecord>(R"({"level":"green","date":"d","mark":{"z":1,"a":2.5}})").value();
    m.maps = {{"b", mark}, {"a", mark}, {"B", mark}};
    const std::string text = wire::to_json(m);
    EXPECT_EQ(text, R"({"schema":1,"updated_at":5,"maps":{"B":)" + wire::to_json(mark) + R"(,"a":)" +
                        wire::to_json(mark) + R"(,"b":)" + wire::to_json(mark) + "}}");
    EXPECT_EQ(wire::to_json(mark), R"({"level":"green","date":"d","mark":{"a":2.5,"z":1}})");
    morvek_test::expect_golden("wire/marks.json", text);

    auto twice = wire::read<Marks>(R"({"schema":1,"updated_at":0,"maps":{"a":{"level":"red","date":"1","mark":1},)"
                                   R"("a":{"level":"grey","date":"2","mark":2}}})");
    ASSERT_TRUE(twice) << twice.error().text();
    ASSERT_EQ(twice->maps.size(), 1u);
    EXPECT_EQ(twice->maps.at("a").date, "2");
    auto values = wire::read<SyncedSettings>(
        R"({"schema":1,"values":{"k":{"value":"1","changed_at":1},"k":{"value":"2","changed_at":2}}})");
    ASSERT_TRUE(values);
    EXPECT_EQ(values->values.at("k").value, "2");
    auto b = wire::read<BenchReport>(
        wire::to_json(bench()).replace(wire::to_json(bench()).find(R"("vsync":"on")"), 12, R"("v":"1","v":"2")"));
    ASSERT_TRUE(b) << b.error().text();
    EXPECT_EQ(b->settings.at("v"), "2");
    // A field of a record given twice still fails.
    EXPECT_FALSE(wire::read<SyncedSettings>(R"({"schema":1,"schema":1,"values":{}})"));
}

TEST(SyncedRecords, MarksAndHubRules) {
    Marks m;
    for (int i = 0; i < 5000; ++i) m.maps[std::to_string(i)] = MarkRecord{};
    EXPECT_EQ(text_of(validate(m)), "");
    m.maps["x"] = MarkRecord{};
    EXPECT_EQ(text_of(validate(m)), "maps: 5001 is over the limit 5000");
    m.maps.clear();
    MarkRecord late;
    late.date = rep("1", 17);
    m.maps = {{"z", late}, {"a/b", MarkRecord{}}};
    EXPECT_EQ(text_of(validate(m)), "map: path separator in a key");  // smallest key first

    struct Case {
        std::string date;
        std::size_t mark_bytes;  // the compact text of a string "mark"
        const char* want;
    };
    const Case cases[] = {{"", 4, ""},
                          {rep("я", 16), 4096, ""},
                          {rep("1", 17), 4, "date: 17 is over the limit 16"},
                          {"a\nb", 4, "date: control character"},
                          {"", 4097, "mark: 4097 is over the limit 4096"}};
    for (const auto& c : cases) {
        MarkRecord r;
        r.date = c.date;
        r.mark = record::Value(std::string(c.mark_bytes - 2, 'm'));
        EXPECT_EQ(text_of(validate(r)), c.want) << c.want;
    }

    HubList h;
    h.items = {{"map1", HubKind::Map, ""}, {"mod1", HubKind::Mod, "2.0"}};
    EXPECT_EQ(text_of(validate(h)), "");
    h.items.push_back({"", HubKind::Map, ""});
    EXPECT_EQ(text_of(validate(h)), "hub id: empty");
    h.items.back() = {"x", HubKind::Map, "a\tb"};
    EXPECT_EQ(text_of(validate(h)), "hub version: control character");
    h.items.assign(1001, {"x", HubKind::Map, ""});
    EXPECT_EQ(text_of(validate(h)), "items: 1001 is over the limit 1000");
    EXPECT_FALSE(wire::read<HubItem>(R"({"id":"x","kind":"pack","version":""})"));
    EXPECT_EQ(wire::read<HubItem>(R"({"id":"x","kind":"mod","version":""})")->kind, HubKind::Mod);
}

TEST(SyncedRecords, SettingsAndBenchRules) {
    SyncedSettings s;
    s.values = {{"a", {rep("я", 512), 1}}, {"b", {"x\ny", 0}}, {"c", {"", 4102444800}}};
    EXPECT_EQ(text_of(validate(s)), "");
    s.values["d"] = {rep("я", 513), 0};
    EXPECT_EQ(text_of(validate(s)), "setting value: 513 is over the limit 512");
    s.values["d"] = {"", 4102444801};
    EXPECT_EQ(text_of(validate(s)), "changed_at: 4102444801 is over the limit 4102444800");
    s.values.erase("d");
    s.values[""] = {};
    EXPECT_EQ(text_of(validate(s)), "setting: empty");
    for (int i = 0; i < 300; ++i) s.values[std::to_string(i)] = {};
    EXPECT_EQ(text_of(validate(s)), "values: 304 is over the limit 256");

    struct Case {
        void (*edit)(BenchReport&);
        const char* want;
    };
    const Case cases[] = {
        {[](BenchReport&) {}, ""},
        {[](BenchReport& b) { b.scenes.clear(), b.settings.clear(); }, ""},
        {[](BenchReport& b) { b.scenes[0].median_ms = 0; }, ""},
        {[](BenchReport& b) { b.scenes[0].median_ms = 600000; }, ""},
        {[](BenchReport& b) { b.scenes[0].median_ms = -0.0f; }, ""},
        {[](BenchReport& b) { b.scenes[0].median_ms = -1; }, "median_ms: not a finite number in range"},
        {[](BenchReport& b) { b.scenes[0].median_ms = std::nextafter(600000.0f, 1e9f); },
         "median_ms: not a finite number in range"},
        {[](BenchReport& b) { b.scenes[0].median_ms = NAN; }, "median_ms: not a finite number in range"},
        {[](BenchReport& b) { b.scenes[0].p99_ms = INFINITY; }, "p99_ms: not a finite number in range"},
        {[](BenchReport& b) { b.scenes[0].frames = 10000000; }, ""},
        {[](BenchReport& b) { b.scenes[0].frames = 10000001; }, "frames: 10000001 is over the limit 10000000"},
        {[](BenchReport& b) { b.scenes.assign(32, b.scenes[0]); }, ""},
        {[](BenchReport& b) { b.scenes.assign(33, b.scenes[0]); }, "scenes: 33 is over the limit 32"},
        {[](BenchReport& b) { b.scenes[0].name = ""; }, "scene: empty"},
        {[](BenchReport& b) { b.morvek = ""; }, "morvek: empty"},
        {[](BenchReport& b) { b.device.os = ""; }, "os: empty"},
        {[](BenchReport& b) {
             for (int i = 0; i < 256; ++i) b.settings[std::to_string(i)] = "";
             b.scenes[0].median_ms = NAN;
         },
         "settings: 257 is over the limit 256"},
        {[](BenchReport& b) { b.settings["a/b"] = ""; }, "settings: path separator in a key"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        BenchReport b = bench();
        cases[i].edit(b);
        EXPECT_EQ(text_of(validate(b)), cases[i].want) << "case " << i;
    }
}

TEST(SyncedRecords, BenchReportRoundTripsButNotItsNaN) {
    const BenchReport b = bench();
    morvek_test::expect_golden("wire/bench_report.json", wire::to_json(b));
    EXPECT_EQ(wire::read<BenchReport>(wire::to_json(b)).value(), b);
    BenchReport nan = b;
    nan.scenes[0].median_ms = NAN;
    const std::string text = wire::to_json(nan);
    EXPECT_NE(text.find(R"("median_ms":null)"), std::string::npos);
    EXPECT_FALSE(wire::read<BenchReport>(text));
}
