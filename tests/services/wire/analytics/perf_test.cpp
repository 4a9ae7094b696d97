#include "services/wire/analytics/perf.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/golden.hpp"
#include "services/wire/json.hpp"
#include "services/wire/texts.hpp"

using wire_test::rep;
using wire_test::text_of;
using namespace wire::analytics;

namespace {

PerfReport perf() {
    PerfReport p;
    p.install_id = rep("ab", 16);
    p.morvek = "1.7.1";
    p.device = DeviceInfo{"Linux", "6.1", "llvmpipe", "", 4, 8000, 1280, 720, 100, {}};
    p.quality = {{"shadows", "off"}};
    p.screens = {{"world", 8.5f, 16.25f, 33.5f, 12.5f}};
    p.loads = {{"install", 1200}};
    p.profile = {{"draw", 2.5f}};
    return p;
}

BattleUpload battle() {
    BattleUpload b;
    b.install_id = rep("ab", 16);
    b.morvek = "1.7.1";
    b.platform = "linux-x86_64";
    b.game = "quelmarch";
    b.map = "m01";
    b.map_hash = rep("0f", 8);
    b.rules = 7;
    b.tags = {BattleTag::Autobattle};
    b.outcome = {Side::Player, 3, 1, 9};
    b.started_at = 100;
    b.ended_at = 160;
    b.record_sha256 = rep("cd", 32);
    b.record_len = 512;
    return b;
}

}  // namespace

TEST(PerfRecords, WrittenForms) {
    EXPECT_EQ(wire::to_json(MemoryStats{}), R"({"low_memory_warnings":0})");
    EXPECT_EQ(wire::to_json(MemoryStats{512, {}, 0}), R"({"peak_ram_mb":512,"low_memory_warnings":0})");
    morvek_test::expect_golden("wire/perf_report.json", wire::to_json(perf()));
    const std::string plain = wire::to_json(battle());
    EXPECT_EQ(plain.find("mod_hash"), std::string::npos);
    EXPECT_EQ(plain.find("commit"), std::string::npos);
    EXPECT_EQ(plain.find("\"ai\""), std::string::npos);
    BattleUpload full = battle();
    full.mod_hash = rep("1a", 8);
    full.commit = "abc1234";
    full.ai = AiFlags{true, false, true};
    morvek_test::expect_golden("wire/battle_upload.json", wire::to_json(full));
    PerfReport nan = perf();
    nan.screens[0].median_ms = NAN;
    EXPECT_NE(wire::to_json(nan).find(R"("median_ms":null)"), std::string::npos);
}

TEST(PerfRecords, PerfReportRules) {
    struct Case {
        void (*edit)(PerfReport&);
        const char* want;
    };
    const Case cases[] = {
        {[](PerfReport&) {}, ""},
        {[](PerfReport& p) { p.screens.clear(), p.loads.clear(), p.profile.clear(); }, ""},
        {[](PerfReport& p) { p.screens.assign(16, p.screens[0]); }, ""},
        {[](PerfReport& p) {
             p.screens.assign(17, p.screens[0]);
             p.screens[0].screen = "";
         },
         "screens: 17 is over the limit 16"},
        {[](PerfReport& p) { p.screens[0].median_ms = 600000; }, ""},
        {[](PerfReport& p) { p.screens[0].median_ms = 600001; }, "median_ms: not a finite number in range"},
        {[](PerfReport& p) { p.screens[0].median_ms = -0.0f; }, ""},
        {[](PerfReport& p) { p.screens[0].median_ms = -0.5f; }, "median_ms: not a finite number in range"},
        {[](PerfReport& p) { p.screens[0].median_ms = NAN; }, "median_ms: not a finite number in range"},
        {[](PerfReport& p) { p.screens[0].p999_ms = INFINITY; }, "p999_ms: not a finite number in range"},
        {[](PerfReport& p) { p.screens[0].minutes = 100000; }, ""},
        {[](PerfReport& p) { p.screens[0].minutes = 100001; }, "minutes: not a finite number in range"},
        {[](PerfReport& p) { p.profile.assign(5, p.profile[0]); }, ""},
        {[](PerfReport& p) { p.profile.assign(6, p.profile[0]); }, "profile: 6 is over the limit 5"},
        {[](PerfReport& p) { p.profile[0].ms = -1; }, "profile ms: not a finite number in range"},
        {[](PerfReport& p) { p.profile[0].part = ""; }, "profile part: empty"},
        {[](PerfReport& p) { p.loads[0].what = "a/b"; }, "load: path separator in a key"},
        {[](PerfReport& p) { p.loads[0].ms = 3600001; }, "load ms: 3600001 is over the limit 3600000"},
        {[](PerfReport& p) { p.loads.assign(33, p.loads[0]); }, "loads: 33 is over the limit 32"},
        {[](PerfReport& p) { p.memory.low_memory_warnings = 100001; },
         "low_memory_warnings: 100001 is over the limit 100000"},
        {[](PerfReport& p) {
             for (int i = 0; i < 256; ++i) p.quality[std::to_string(i)] = "";
         },
         "quality: 257 is over the limit 256"},
        {[](PerfReport& p) { p.device.os = ""; }, "os: empty"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        PerfReport p = perf();
        cases[i].edit(p);
        EXPECT_EQ(text_of(validate(p)), cases[i].want) << "case " << i;
    }
}

TEST(PerfRecords, BattleUploadRules) {
    struct Case {
        void (*edit)(BattleUpload&);
        const char* want;
    };
    const Case cases[] = {
        {[](BattleUpload&) {}, ""},
        {[](BattleUpload& b) { b.mod_hash = rep("a", 15); }, "mod_hash: too short"},
        {[](BattleUpload& b) { b.ended_at = b.started_at; }, ""},
        {[](BattleUpload& b) { b.ended_at = b.started_at - 1; }, "ended_at: before the start"},
        {[](BattleUpload& b) {
             b.started_at = 4102444801;
             b.ended_at = 0;
         },
         "started_at: 4102444801 is over the limit 4102444800"},
        {[](BattleUpload& b) { b.commit = "unknown"; }, ""},
        {[](BattleUpload& b) { b.commit = "Unknown"; }, "commit: not lowercase hex"},
        {[](BattleUpload& b) { b.commit = "abc1234"; }, ""},
        {[](BattleUpload& b) { b.commit = "abc123"; }, "commit: too short"},
        {[](BattleUpload& b) { b.commit = rep("a", 41); }, "commit: 41 is over the limit 40"},
        {[](BattleUpload& b) { b.record_len = 4194304; }, ""},
        {[](BattleUpload& b) { b.record_len = 4194305; }, "record_len: 4194305 is over the limit 4194304"},
        {[](BattleUpload& b) { b.record_sha256 = rep("G", 64); }, "record_sha256: not lowercase hex"},
        {[](BattleUpload& b) { b.tags.assign(8, BattleTag::Autobattle); }, ""},
        {[](BattleUpload& b) { b.tags.assign(9, BattleTag::ReloadBeforeEnd); }, "tags: 9 is over the limit 8"},
        {[](BattleUpload& b) { b.outcome.foe_losses = 1000001; }, "foe_losses: 1000001 is over the limit 1000000"},
        {[](BattleUpload& b) {
             b.experiments = {"a", "b/c"};
         },
         "experiments: path separator in a key"},
        {[](BattleUpload& b) { b.map_hash = ""; }, "map_hash: too short"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        BattleUpload b = battle();
        cases[i].edit(b);
        EXPECT_EQ(text_of(validate(b)), cases[i].want) << "case " << i;
    }
}
