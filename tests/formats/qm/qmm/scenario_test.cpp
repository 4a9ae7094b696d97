#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/diag/panic.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/qmm.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace qm::qmm;
using Bytes = std::vector<uint8_t>;

uint32_t u32_at(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
void set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A small map with something in every part.
Scenario sample() {
    Scenario s;
    Header& h = s.header;
    h.width = 20;
    h.height = 16;
    h.unknown_20 = {1, 2, 3, 4};
    h.unknown_52 = {5, 6, 7, 8};
    h.start_value = 1440 * 3;
    h.hero_classes[1].gold = 1500;
    h.hero_classes[1].start_x = 4;
    h.hero_classes[1].start_y = 5;
    h.hero_classes[1].troops[0] = {7, 1, 12};
    h.hero_classes[2].unknown_17 = {0xaa, 0xbb};
    h.victory_event = 2;
    h.defeat_event = 3;
    h.relations[0] = {3, -1, 0, -3};
    h.character_units[5] = 0x55;  // past the three characters: preserved
    h.scenario_kind = 1;
    h.unknown_272 = {1, 0, 1};
    h.unknown_288[14] = 0x99;

    s.terrain.resize(20 * 16);
    for (size_t i = 0; i < s.terrain.size(); ++i) s.terrain[i] = i < 300 ? 4 : static_cast<uint8_t>(i % 3);

    s.objects = {{1, 2, 3, 4}, {19, 15, 0, 9}};

    Building town;
    town.x = 6;
    town.y = 7;
    town.type_code = 1;
    town.width = town.height = 2;
    town.local_event_count = 1;
    town.local_events[0] = 1;
    town.goods[0] = 301;
    town.barracks[0] = {9, 2, 5};
    town.faction = 1;
    town.attitudes = {3, -3, 0, 1};
    town.goods_bytes = {1, 2, 3, 4, 5, 6};
    town.unknown_356 = {7, 8};
    town.name = "Город";
    town.owner_name = "Ярл";
    town.description = "Стены и  башни";
    Building bridge;
    bridge.type_code = 13;
    bridge.name = "Bridge";
    s.buildings = {town, bridge};

    Army army;
    army.x = 10;
    army.id = 1;
    army.model = 5;
    army.leader = 33;
    army.troops[2] = {4, 0, 20};
    army.unknown_53[10] = 0x42;
    army.attitudes = {-2, 0, 0, 2};
    army.name = "Bandits";
    army.leader_name = "Вожак";
    s.armies = {army, Army{}};

    Point lantern;
    lantern.id = 1;
    lantern.model = 8;
    lantern.radius = 5;
    lantern.event_count = 1;
    lantern.events[0] = 3;
    lantern.unknown_41[57] = 1;
    s.points = {lantern};

    Event quest;
    quest.kind = 3;
    quest.start_time = 600;
    quest.conditions.happened_yes = {1, 2};
    quest.results.gold = 500;
    quest.results.light_lanterns = {1, 0, 0, 0};
    quest.unknown_165 = {1, 2, 3, 4, 5, 6};
    quest.title = "Мост%+open=/3";
    quest.question = "Открыть?";
    quest.message = "Done";
    quest.picture = Bytes{1, 0, 1, 0, 0x00, 0x0f};
    Event plain;
    plain.kind = 1;
    plain.title = "Plain";
    Event pictured;
    pictured.kind = 4;
    pictured.picture = Bytes(700, 0x5a);
    s.events = {quest, plain, pictured};
    for (auto& e : s.events) e.flags = FlagScript::from_title(e.title);

    s.texts = {"Карта", "A test map", "Кампания", "next.qmm"};
    s.named_characters = {{"Анна", 40}, {"Bors", 41}, {"", 42}};
    s.picture = Bytes{9, 8, 7, 6, 5};
    return s;
}

TEST(QmmScenario, BuiltMapWritesAndReadsBack) {
    const Scenario s = sample();
    const Bytes p = s.to_payload();
    auto back = Scenario::parse_payload(p);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(*back, s);
    EXPECT_EQ(back->to_payload(), p);
    EXPECT_EQ(back->events[0].flags->slash_value, "3");

    auto from_file = Scenario::from_file_bytes(qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, p));
    ASSERT_TRUE(from_file) << from_file.error().text();
    EXPECT_EQ(*from_file, s);

    morvek_test::TempDir tmp{"scenario"};
    const auto path = tmp / "scenario.qmm";
    const Bytes file = qm::qmm::container::encode(0x13, p);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    auto loaded = Scenario::load(path);
    ASSERT_TRUE(loaded) << loaded.error().text();
    EXPECT_EQ(*loaded, s);

    auto missing = Scenario::load("/nonexistent/x.qmm");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), "cannot read /nonexistent/x.qmm: No such file or directory");
}

TEST(QmmScenario, PayloadLayout) {
    const Scenario s = sample();
    const Bytes p = s.to_payload();
    EXPECT_EQ(std::string(p.begin(), p.begin() + 12), "MapLDV V.4\r\n");
    // 300 cells of 4: (4, 255) and (4, 43), then runs of one cell.
    EXPECT_EQ(Bytes(p.begin() + 303, p.begin() + 307), (Bytes{4, 255, 4, 43}));
    const uint32_t terrain = u32_at(p, 28);
    EXPECT_EQ(terrain, 4u + 20 * 2);
    EXPECT_EQ(u32_at(p, 32), 2u * 6);
    EXPECT_EQ(u32_at(p, 36), 2u * 358);
    EXPECT_EQ(u32_at(p, 40), 2u * 89);
    EXPECT_EQ(u32_at(p, 44), 99u);
    EXPECT_EQ(u32_at(p, 48), 3u * 171);
    const uint32_t text = 303 + terrain + 12 + 716 + 178 + 99 + 513 + 8;
    EXPECT_EQ(u32_at(p, 24), text);
    EXPECT_EQ(Bytes(p.begin() + text - 8, p.begin() + text), (Bytes{8, '>', '-', 'T', 'e', 'x', 't', '-'}));
    // Cyrillic texts go out as windows-1251.
    EXPECT_EQ(Bytes(p.begin() + text, p.begin() + text + 6), (Bytes{0xca, 0xe0, 0xf0, 0xf2, 0xe0, 0}));
    EXPECT_EQ(p[238], 3);
    EXPECT_EQ(Bytes(p.begin() + 239, p.begin() + 245), (Bytes{40, 41, 42, 0, 0, 0x55}));
    EXPECT_EQ(u32_at(p, 284), 5u);
    EXPECT_EQ(p[147], 4);  // the second class's start x
    // The pictures close the payload: scenario, then events in order.
    EXPECT_EQ(Bytes(p.end() - 706 - 5, p.end() - 706), (Bytes{9, 8, 7, 6, 5}));
    const size_t events = text - 8 - 513;
    EXPECT_EQ(p[events + 163], 6);
    EXPECT_EQ(p[events + 171 + 163], 0);
    EXPECT_EQ(p[events + 342 + 163] | p[events + 342 + 164] << 8, 700);

    Scenario bare;
    const Bytes q = bare.to_payload();
    EXPECT_EQ(q.size(), 303u + 8 + 4);  // four empty scenario texts
    EXPECT_EQ(u32_at(q, 36), 0u);
    EXPECT_EQ(u32_at(q, 284), 0u);
    EXPECT_EQ(u32_at(q, 24), 311u);
}

std::string error_of(const Bytes& p) {
    auto r = Scenario::from_file_bytes(p);
    return r ? "ok" : r.error().text();
}

TEST(QmmScenario, ReaderErrors) {
    const Bytes good = sample().to_payload();
    auto with = [&](auto change) {
        Bytes p = good;
        change(p);
        return p;
    };
    char big[64];
    std::snprintf(big, sizeof big, "%u", 1u << 26);
    struct Case {
        Bytes payload;
        std::string text;
    } cases[] = {
        {Bytes{'M', 'a', 'p'}, "header truncated at offset 0x3"},
        {Bytes{'A', 'I', 'p', 'f', 13, 10, 19, 0, 0, 0}, "container header truncated at offset 0xa"},
        {Bytes(good.begin(), good.begin() + 302), "header truncated at offset 0x12e"},
        {with([](Bytes& p) { p[9] = '3'; }), "not a QMm payload (bad magic bytes)"},
        {Bytes{'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', '3'}, "not a QMm payload (bad magic bytes)"},
        {with([](Bytes& p) { p[238] = 33; }), "[header] named character count=33: bad value"},
        {with([](Bytes& p) { set32(p, 28, 0xfffffff0); }), "terrain truncated at offset 0x12f"},
        {with([&](Bytes& p) { set32(p, 32, uint32_t(good.size())); }), "objects truncated at offset 0x15b"},
        {with([&](Bytes& p) { set32(p, 36, uint32_t(good.size())); }), "buildings truncated at offset 0x167"},
        {with([&](Bytes& p) { set32(p, 48, 0xffffffff); }), "events truncated at offset 0x548"},
        {with([&](Bytes& p) { set32(p, 12, 1u << 13), set32(p, 16, (1u << 13) + 1); }),
         "terrain: 8192x8193 is too big a map"},
        {with([&](Bytes& p) { set32(p, 12, 0xffffffff), set32(p, 16, 0xffffffff); }),
         "terrain: 4294967295x4294967295 is too big a map"},
        // Only the cell count decides: a long side with no cells is no grid to refuse.
        {with([&](Bytes& p) { set32(p, 12, 0x80000000), set32(p, 16, 0); }), "ok"},
        {with([&](Bytes& p) { set32(p, 284, 0x7fffffff); }), ""},
        {Bytes(good.begin(), good.end() - 1), "event picture truncated at offset " +
                                                  [&] {
                                                      char buf[16];
                                                      std::snprintf(buf, sizeof buf, "0x%zx", good.size() - 700);
                                                      return std::string(buf);
                                                  }()},
    };
    // The scenario picture error names the cursor after the last text.
    {
        auto r = Scenario::parse_payload(cases[13].payload);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), qm::QmError::Kind::Truncated);
        const auto* t = r.error().as<qm::QmError::Truncated>();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->what, "scenario picture");
        EXPECT_EQ(t->offset, good.size() - 706 - 5);
        cases[13].text = r.error().text();
    }
    for (const auto& c : cases) EXPECT_EQ(error_of(c.payload), c.text);
}

TEST(QmmScenario, ReaderNormalises) {
    Scenario s;
    s.header.width = 4;
    s.header.height = 2;
    s.terrain = {1, 1, 1, 1, 2, 2, 2, 2};
    s.buildings = {Building{}};
    s.buildings[0].name = "B";
    const Bytes good = s.to_payload();

    // Only the version digit of the signature counts.
    Bytes sig = good;
    std::copy_n(
        "123456789"
        "5\r\n",
        12, sig.begin());
    EXPECT_TRUE(Scenario::from_file_bytes(sig));

    // A buildings section of 400 bytes holds one building and 42 skipped bytes.
    Bytes extra = good;
    const size_t buildings = 303 + u32_at(good, 28) + u32_at(good, 32);
    extra.insert(extra.begin() + long(buildings + 358), 42, 0xcc);
    set32(extra, 36, 400);
    set32(extra, 24, u32_at(good, 24) + 42);
    auto r = Scenario::parse_payload(extra);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(*r, s);
    EXPECT_EQ(r->to_payload(), good);

    // Short terrain is padded with zeros, long terrain cut.
    EXPECT_EQ(*expand_terrain(Bytes{7, 2}, 4, 2), (Bytes{7, 7, 7, 0, 0, 0, 0, 0}));
    EXPECT_EQ(*expand_terrain(Bytes{7, 255, 9, 0, 5}, 3, 1), (Bytes{7, 7, 7}));
    EXPECT_TRUE(expand_terrain({}, 1u << 13, 1u << 13));  // exactly 2^26 cells

    // A text offset past the end leaves every text empty.
    Bytes far = good;
    set32(far, 24, 0xfffffff0);
    r = Scenario::parse_payload(far);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->buildings[0].name, "");
    EXPECT_EQ(r->texts[0], "");

    // The last string may run to the end without a NUL.
    Bytes open = good;
    open.pop_back();
    open.insert(open.end(), {'x', 'y'});
    r = Scenario::parse_payload(open);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->buildings[0].description, "xy");
}

TEST(QmmScenario, TerrainAndClasses) {
    const Scenario s = sample();
    EXPECT_EQ(s.terrain_at(0, 0), 4);
    EXPECT_EQ(s.terrain_at(19, 15), s.terrain[319]);
    EXPECT_EQ(s.terrain_at(20, 0), std::nullopt);
    EXPECT_EQ(s.terrain_at(0, 16), std::nullopt);
    EXPECT_EQ(s.header.offered_classes(), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(s.header.first_offered_class(), 1u);
    EXPECT_EQ(Header{}.first_offered_class(), std::nullopt);

    Bytes run;
    compress_terrain(Bytes(300, 6), run);
    EXPECT_EQ(run, (Bytes{6, 255, 6, 43}));
}

TEST(QmmScenario, WriterRefusesMapsThatCannotReadBack) {
    auto refused = [](auto change) {
        Scenario s = sample();
        change(s);
        EXPECT_THROW((void)s.to_payload(), diag::Panic);
    };
    refused([](Scenario& s) { s.named_characters.resize(33); });
    refused([](Scenario& s) { s.events[1].picture = Bytes(65536, 1); });
    refused([](Scenario& s) { s.terrain.pop_back(); });
    refused([](Scenario& s) { s.armies[0].name = std::string("a\0b", 3); });

    Scenario s = sample();
    s.named_characters.resize(32);
    s.events[1].picture = Bytes(65535, 1);
    auto back = Scenario::parse_payload(s.to_payload());
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(back->named_characters.size(), 32u);
    EXPECT_EQ(back->events[1].picture->size(), 65535u);
}

}  // namespace

TEST(QmmScenario, TighterLimitsRefuseWhatTheDefaultsTake) {
    const Scenario s = sample();
    const Bytes payload = s.to_payload();
    const Bytes file = container::encode(container::DEFAULT_TAG, payload);
    const uint64_t cells = uint64_t(s.header.width) * s.header.height;
    struct Case {
        ReadLimits limits;
        bool reads;
    } cases[] = {
        {{}, true},
        {{.payload = payload.size(), .cells = cells}, true},
        {{.payload = payload.size() - 1, .cells = cells}, false},
        {{.payload = payload.size(), .cells = cells - 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Scenario::from_file_bytes(file, c.limits).ok(), c.reads) << c.limits.payload << " " << c.limits.cells;
        EXPECT_EQ(Scenario::parse_payload(payload, c.limits).ok(), c.limits.cells >= cells);
    }
}
