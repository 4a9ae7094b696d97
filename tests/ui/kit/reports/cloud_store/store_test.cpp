#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/marks/records.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/reports/cloud_store/bench.hpp"
#include "ui/kit/reports/cloud_store/side.hpp"
#include "ui/kit/reports/cloud_store/store.hpp"
#include "ui/kit/reports/cloud_store/synced.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::cloud_store;
using wire::cloud::SaveKind;

struct CloudDeviceStore : ::testing::Test {
    morvek_test::TempDir tmp{"cloud-store"};
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp / "saves").string()};
    morvek_test::EnvVar hub{"MORVEK_HUB_DIR", (tmp / "hub").string()};
    Store store;

    fs::path games() const { return *rules::save::games_dir(); }
    fs::path put(const fs::path& path, std::string name, std::uint64_t at, std::string bytes = "save bytes") {
        fs::create_directories(path.parent_path());
        rules::save::SaveMeta m;
        m.name = std::move(name);
        m.saved_at = at;
        m.scenario = rules::save::MapRef{"Долина Ветров", 7};
        EXPECT_TRUE(rules::save::put_bytes(path, m, bytes));
        return path;
    }
};

TEST_F(CloudDeviceStore, ListsManualSavesWithTheirKindsAndTheSessionLast) {
    EXPECT_FALSE(store.known_saves()) << "no saves root is not an empty list";
    put(games() / "manual" / "a.mvsave", "Quick save", 30);
    const fs::path b = put(games() / "manual" / "b.mvsave", "", 20);
    ASSERT_TRUE(platform::replace_file(side_path(b), R"({"device":"ПК","title":"С другого"})"));
    put(rules::save::session_path(games()), "Last session", 10);
    const auto listed = store.known_saves();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_EQ((*listed)[0].kind, SaveKind::Quick);
    EXPECT_EQ((*listed)[1].kind, SaveKind::Manual);
    EXPECT_EQ((*listed)[1].name, "С другого");
    EXPECT_EQ((*listed)[1].device, "ПК");
    EXPECT_EQ((*listed)[2].kind, SaveKind::Session);
    EXPECT_EQ((*listed)[2].map, rules::save::map_slot_key_of_file("Долина Ветров"));
    EXPECT_EQ((*listed)[0].game, "qm");
}

TEST_F(CloudDeviceStore, ReadStaysInsideTheSavesRoot) {
    const fs::path inside = put(games() / "manual" / "in.mvsave", "in", 1, "inside");
    const fs::path other = tmp / "elsewhere" / "out.mvsave";
    fs::create_directories(other.parent_path());
    ASSERT_TRUE(platform::replace_file(other, "outside"));
    ASSERT_TRUE(platform::replace_file(games() / "manual" / "note.txt", "text"));
    fs::create_symlink(other, games() / "manual" / "link.mvsave");
    EXPECT_EQ(store.read(inside.string()), "inside");
    for (const fs::path& p : {other, games() / "manual" / "note.txt", games() / "manual" / "link.mvsave",
                              games() / "manual" / ".." / ".." / "elsewhere" / "out.mvsave"})
        EXPECT_FALSE(store.read(p.string())) << p;
}

TEST_F(CloudDeviceStore, StoresPulledSavesUnderTheirHashWithASideFile) {
    cloud::sync::LocalSave s;
    s.name = "Перед осадой";
    s.device = "телефон";
    auto first = store.store(s, "the bytes");
    auto second = store.store(s, "the bytes");
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(fs::path(*first).filename(), pulled_name("the bytes", 0));
    EXPECT_EQ(fs::path(*second).filename().string(), pulled_name("the bytes", 0).substr(0, 22) + "-1.mvsave");
    EXPECT_EQ(fs::path(*first).parent_path(), games() / "manual");
    EXPECT_EQ(platform::read_file(*first).value_or(""), "the bytes");
    EXPECT_EQ(platform::read_file(side_path(*second)).value_or(""), R"({"device":"телефон","title":"Перед осадой"})");
    EXPECT_EQ(side_of(*second), (Side{"телефон", "Перед осадой"}));
    struct stat st {};
    ASSERT_EQ(::stat(first->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((games() / "manual").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder pulled saves land in is the player's alone";
    EXPECT_EQ(side_of(tmp / "none.mvsave"), Side{});
}

TEST_F(CloudDeviceStore, ASideFileIsReadOncePerStampOfItsSave) {
    const fs::path save = put(games() / "manual" / "p.mvsave", "p", 5);
    ASSERT_TRUE(platform::replace_file(side_path(save), R"({"device":"ПК","title":"Раз"})"));
    const rules::save::FileStamp first = *rules::save::stamp_of(save);
    EXPECT_EQ(side_of(save, first), (Side{"ПК", "Раз"}));
    // Another side under the same save stamp is not read: the answer is kept.
    ASSERT_TRUE(platform::replace_file(side_path(save), R"({"device":"телефон","title":"Два"})"));
    EXPECT_EQ(side_of(save, first), (Side{"ПК", "Раз"}));
    // The save written again: its side is read again, and a broken one reads empty.
    put(save, "p", 6, "other save bytes");
    const rules::save::FileStamp second = *rules::save::stamp_of(save);
    ASSERT_NE(second, first);
    EXPECT_EQ(side_of(save, second), (Side{"телефон", "Два"}));
    ASSERT_TRUE(platform::replace_file(side_path(save), "{not json"));
    EXPECT_EQ(side_of(save, rules::save::FileStamp{second.size + 1, second.modified}), Side{});
    EXPECT_EQ(side_of(tmp / "none.mvsave", {}), Side{});
}

TEST_F(CloudDeviceStore, SettingsKeepTheirTimeUntilTheyChange) {
    ui::settings::Settings a;
    a.max_ai = true;
    a.walk_speed = 1.5f;
    (void)a.save();
    const auto first = store.settings();
    EXPECT_EQ(first.values.at("ai_strength").value, "[null,true]");
    EXPECT_EQ(first.values.at("walk_speed").value, "1.5");
    EXPECT_EQ(first.values.at("anim_speed").value, "null");
    EXPECT_EQ(first.values.size(), 7u);
    // An old stamp stays while the value does not change.
    SyncState state = SyncState::load(*cloud_dir());
    state.values["walk_speed"].changed_at = 5;
    state.save(*cloud_dir());
    EXPECT_EQ(store.settings().values.at("walk_speed").changed_at, 5u);
    a.walk_speed = 2.0f;
    (void)a.save();
    EXPECT_GT(store.settings().values.at("walk_speed").changed_at, 5u);
    struct stat st {};
    ASSERT_EQ(::stat((*cloud_dir() / "synced.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CloudDeviceStore, PulledSettingsReachTheFilesAndTheInterface) {
    (void)take_pulled();
    wire::cloud::SyncedSettings in;
    in.values = {{"walk_speed", {"3.25", 40}}, {"ai_strength", {"[true,false]", 40}}, {"hints_off", {"\"x\"", 40}}};
    store.set_settings(in);
    const ui::settings::Settings a = ui::settings::Settings::load();
    EXPECT_EQ(a.walk_speed, 3.25f);
    EXPECT_EQ(a.expert_ai, true);
    EXPECT_FALSE(a.max_ai);
    EXPECT_FALSE(a.hints_off);  // a text that does not read changes nothing
    EXPECT_EQ(take_pulled().size(), 3u);
    EXPECT_EQ(SyncState::load(*cloud_dir()).values.at("walk_speed"), (Seen{"3.25", 40}));
}

TEST(CloudSynced, NumbersAreTheShortestTextOfTheirFloat) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) {
            EXPECT_EQ(f32_text(v), "null");
            continue;
        }
        const std::string t = f32_text(v);
        EXPECT_EQ(std::strtof(t.c_str(), nullptr), v) << t;
        // No shorter text of the fewest digits that read back does.
        for (int p = 1; p < 10; ++p) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*g", p, double(v));
            if (std::strtof(buf, nullptr) == v) {
                EXPECT_LE(t.size(), std::strlen(buf)) << t << " vs " << buf;
                break;
            }
        }
    }
    EXPECT_EQ(f32_text(1.0f), "1");
    EXPECT_EQ(f32_text(std::nullopt), "null");
}

TEST_F(CloudDeviceStore, BenchKeepsTheNewestTwentyByNumber) {
    const fs::path bench = *bench_dir();
    for (std::uint64_t at = 1; at <= 24; ++at) {
        wire::cloud::BenchReport r;
        r.morvek = "1.7.1";
        r.at = at;
        bench_finished_in(bench, r);
    }
    // 999 sorts after 1000000000 as text but is older.
    wire::cloud::BenchReport big;
    big.at = 1000000000;
    bench_finished_in(bench, big);
    auto pending = store.bench_pending();
    ASSERT_EQ(pending.size(), 20u);
    EXPECT_EQ(pending.front().at, 6u);
    EXPECT_EQ(pending.back().at, 1000000000u);
    // The same time twice takes the next free number.
    bench_finished_in(bench, big);
    EXPECT_TRUE(fs::exists(bench / "1000000001.json"));
    store.bench_sent(1000000001);
    EXPECT_FALSE(fs::exists(bench / "1000000001.json"));
}

TEST_F(CloudDeviceStore, HubItemsAndMarks) {
    EXPECT_TRUE(store.hub().items.empty());
    EXPECT_EQ(store.hub().updated_at, 0u);
    fs::create_directories(tmp / "hub");
    ASSERT_TRUE(platform::replace_file(
        tmp / "hub" / "installed.json",
        R"({"entries":{"b":{"version":"2","kind":"mod","files":[]},"a":{"version":"1","kind":"campaign","files":[]}}})"));
    const auto h = store.hub();
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[0].id, "a");
    EXPECT_EQ(h.items[0].kind, wire::cloud::HubKind::Map);
    EXPECT_EQ(h.items[1].kind, wire::cloud::HubKind::Mod);
    EXPECT_GT(h.updated_at, 0u);

    // A stored mark takes the record's level, which the merge judged by.
    wire::cloud::Marks in;
    rules::marks::RunMark mark;
    mark.level = rules::marks::Level::Red;
    in.maps["m"] = {rules::marks::Level::Grey, "2024-02-02", record::to_value(mark)};
    in.maps["bad"] = {rules::marks::Level::Green, "2024-02-02", record::Value("not a mark")};
    store.set_marks(in);
    const auto out = store.marks();
    ASSERT_EQ(out.maps.size(), 1u);
    EXPECT_EQ(out.maps.at("m").date, "2024-02-02");
    // The file holds the record's level (reading regrades by the reason).
    const std::string file = platform::read_file(*rules::marks::Records::path()).value_or("");
    EXPECT_NE(file.find(std::string(record::to_text(rules::marks::Level::Grey))), std::string::npos) << file;
    EXPECT_EQ(file.find(std::string(record::to_text(rules::marks::Level::Red))), std::string::npos) << file;
}

}  // namespace
