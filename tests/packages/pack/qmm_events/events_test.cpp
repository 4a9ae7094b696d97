// events.qmm.toml: every key lands in its own record byte (checked against
// a table kept in a Python script), the refusals, and the flag scripts.
#include "packages/pack/qmm_events/events.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "packages/pack/load/line.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/qmm/fields.hpp"
#include "formats/qm/qmm/header.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace pack::qmm_events {
namespace {

using Record = std::array<std::uint8_t, qm::qmm::Event::SIZE>;

Record bytes_of(const qm::qmm::Event& e) {
    Record r{};
    e.write(std::span<std::uint8_t, qm::qmm::Event::SIZE>(r));
    return r;
}

EventFile read_ok(const std::string& text) {
    auto r = read_events(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? *r : EventFile{};
}

Record first_record(const std::string& text) {
    const EventFile f = read_ok(text);
    EXPECT_EQ(f.event.size(), 1u);
    return f.event.empty() ? Record{} : bytes_of(f.event[0].to_event("", "", ""));
}

std::string fixture_path() {
    return std::string(MORVEK_SOURCE_DIR) + "/tests/packages/pack/qmm_events/all_keys.events.qmm.toml";
}

TEST(PackEvents, EveryKeyLandsInItsRecordBytesThroughThePayload) {
    const std::string cmd = "python3 " + std::string(MORVEK_SOURCE_DIR) +
                            "/tests/packages/pack/qmm_events/event_bytes.py " + fixture_path();
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string hex;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) hex += buf;
    ASSERT_EQ(::pclose(pipe), 0) << "python3 with tomllib is part of the set-up";
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
    ASSERT_EQ(hex.size(), 2 * qm::qmm::Event::SIZE);

    std::ifstream in(fixture_path());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const EventFile f = read_ok(text);
    ASSERT_EQ(f.event.size(), 1u);
    qm::qmm::Scenario s;
    s.events.push_back(f.event[0].to_event("title", "question", "message"));
    const std::vector<std::uint8_t> payload = s.to_payload();
    const auto frame = qm::qmm::fields::read_record<qm::qmm::Frame>(payload.data());
    std::size_t at = qm::qmm::Header::SIZE;
    for (int i = 0; i < 5; ++i) at += frame.lengths[i];
    ASSERT_EQ(frame.lengths[5], qm::qmm::Event::SIZE);
    std::string got;
    for (std::size_t i = 0; i < qm::qmm::Event::SIZE; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", payload[at + i]);
        got += two;
    }
    EXPECT_EQ(got, hex);
    EXPECT_EQ(got.substr(2 * 163, 4), "0000") << "no picture";

    auto back = qm::qmm::Scenario::parse_payload(payload);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->events[0].title, "title");
    EXPECT_EQ(back->events[0].message, "message");
}

// A picture length written over an event's bytes 163-164 never reads past
// the end of the pictures.
TEST(PackEvents, APictureLengthPastThePicturesIsRefused) {
    const EventFile f = read_ok("[[event]]\nkind = 2\n");
    qm::qmm::Scenario s;
    s.events.push_back(f.event[0].to_event("t", "", ""));
    std::vector<std::uint8_t> payload = s.to_payload();
    const auto frame = qm::qmm::fields::read_record<qm::qmm::Frame>(payload.data());
    std::size_t at = qm::qmm::Header::SIZE;
    for (int i = 0; i < 5; ++i) at += frame.lengths[i];
    payload[at + 163] = 0xff;
    payload[at + 164] = 0xff;
    auto r = qm::qmm::Scenario::parse_payload(payload);
    ASSERT_FALSE(r.ok());
    const auto* t = r.error().as<qm::QmError::Truncated>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->what, "event picture");
}

TEST(PackEvents, SingleKeysLandAsWritten) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    };
    const Case cases[] = {
        {"[[event]]\n[event.results]\npatrol_delta = -1\n", {{17, 255}}},
        {"[[event]]\n[event.results]\ngold = -2\n", {{85, 254}, {86, 255}}},
        {"[[event]]\n[event.conditions]\nunits = [5, 6, 7, 8]\n", {{37, 5}, {38, 6}, {39, 7}, {40, 0}}},
        {"[[event]]\n[event.results]\nlight_lanterns = [1, 2, 3, 4]\n",
         {{128, 1}, {129, 0}, {130, 2}, {131, 0}, {132, 3}, {133, 0}, {134, 4}, {135, 0}}},
        {"[[event]]\nstart_time = 4294967295\n", {{1, 0}, {2, 255}, {3, 255}, {4, 255}, {5, 255}, {6, 0}}},
        {"[[event]]\nunknown_151 = [1,2,3,4,5,6,7,8,9,10,11,12]\n", {{151, 1}, {156, 6}, {162, 12}, {163, 0}}},
        {"[[event]]\nunknown_165 = [1,2,3,4,5,6]\n", {{164, 0}, {165, 1}, {170, 6}}},
        {"event = [[7, 2]]\n", {{0, 7}, {1, 2}, {2, 0}}},
    };
    for (const Case& c : cases) {
        const Record r = first_record(c.text);
        for (const auto& [at, value] : c.bytes) EXPECT_EQ(r[at], value) << c.text << " at " << at;
    }
}

TEST(PackEvents, EmptyEntriesAndFiles) {
    for (const char* empty : {"", "# nothing here\n", "event = []\n"}) EXPECT_TRUE(read_ok(empty).event.empty());
    const EventFile f = read_ok("[[event]]\n[[event]]\n[event.flags]\n");
    ASSERT_EQ(f.event.size(), 2u);
    const qm::qmm::Event bare = f.event[0].to_event("t", "q", "m");
    EXPECT_EQ(bytes_of(bare), Record{});
    EXPECT_EQ(bare.title, "t");
    EXPECT_EQ(bare.question, "q");
    EXPECT_EQ(bare.message, "m");
    EXPECT_FALSE(bare.flags);
    EXPECT_FALSE(bare.picture);
    const qm::qmm::Event flagged = f.event[1].to_event("", "", "");
    ASSERT_TRUE(flagged.flags);
    EXPECT_EQ(*flagged.flags, qm::qmm::FlagScript{});
}

TEST(PackEvents, FlagScripts) {
    using S = std::optional<std::string>;
    struct Case {
        const char* raw;
        S plus, minus, value, slash;
    };
    const Case cases[] = {
        {"+door", "door", {}, {}, {}}, {"-door=2", {}, "door", "2", {}}, {"door=/open", {}, {}, {}, "open"},
        {"door=", {}, {}, "", {}},     {"=2", {}, {}, "2", {}},          {"a=b=c", {}, {}, "b=c", {}},
        {"+", "", {}, {}, {}},         {"word", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const EventFile f = read_ok("[[event]]\nflags = { raw = \"" + std::string(c.raw) + "\" }\n");
        ASSERT_EQ(f.event.size(), 1u);
        const auto e = f.event[0].to_event("", "", "");
        ASSERT_TRUE(e.flags) << c.raw;
        EXPECT_EQ(*e.flags, (qm::qmm::FlagScript{c.raw, c.plus, c.minus, c.value, c.slash})) << c.raw;
    }
}

TEST(PackEvents, EveryRefusalIsOneMessageAtItsLine) {
    const char* const RESULTS =
        "`patrol_army`, `patrol_delta`, `relative_event`, `relative_delay_hours`, `cast_spell`, `picture`, "
        "`experience`, `gold`, `mana`, `spells_learned`, `units_add`, `units_add_named`, `units_remove`, "
        "`units_remove_named`, `artifacts_add`, `artifacts_remove`, `activate_armies`, `deactivate_army`, "
        "`completes_quest`, `delay_hours`, `light_lanterns`, `removed_units_to_army`, `new_hero_class`, "
        "`chained_event`, `units_from_army`, `move_to_hero`, `show_army`, `hero_one_hp`, `start_battle_with`, "
        "`no_meeting`, `repeat_after_yes`";
    struct Case {
        std::string text, message;
        std::uint32_t line;
    };
    const Case cases[] = {
        {"[[event]]\nkind = 256\n", "invalid value: integer `256`, expected u8", 2},
        {"[[event]]\nonce = true\n", "invalid type: boolean `true`, expected u8", 2},
        {"[[event]]\n[event.conditions]\nunits = [5, 6]\n", "invalid length 2, expected an array of length 3", 3},
        {"[[event]]\n[event.conditions]\nunits = 5\n", "invalid type: integer `5`, expected an array of length 3", 3},
        {"[[event]]\n[event.results]\nexprience = 3\n",
         std::string("unknown field `exprience`, expected one of ") + RESULTS, 3},
        {"[[event]]\nzzz = 1\nkind = \"x\"\n", "invalid type: string \"x\", expected u8", 3},
        {"[[event]]\n[event.results]\npatrol_delta = -129\n", "invalid value: integer `-129`, expected i8", 3},
        {"[[event]]\n[event.conditions]\nlevel = 40000\n", "invalid value: integer `40000`, expected i16", 3},
        {"[[event]]\nrepeat = 65536\n", "invalid value: integer `65536`, expected u16", 2},
        {"[[event]]\nstart_time = -1\n", "invalid value: integer `-1`, expected u32", 2},
        {"events = []\n", "unknown field `events`, expected `event`", 1},
        {"event = 5\n", "invalid type: integer `5`, expected a sequence", 1},
        {"event = [\"x\"]\n", "invalid type: string \"x\", expected struct EventSpec", 1},
        {"[[event]]\nconditions = 5\n", "invalid type: integer `5`, expected struct ConditionsSpec", 2},
        {"[[event]]\nresults = \"r\"\n", "invalid type: string \"r\", expected struct ResultsSpec", 2},
        {"[[event]]\nflags = 1.5\n", "invalid type: floating point `1.5`, expected struct FlagsSpec", 2},
        {"[[event]]\n[event.flags]\nrav = \"x\"\n", "unknown field `rav`, expected `raw`", 3},
        {"[[event]]\n[event.flags]\nraw = 5\n", "invalid type: integer `5`, expected a string", 3},
    };
    for (const Case& c : cases) {
        auto r = read_events(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().message, c.message) << c.text;
        ASSERT_TRUE(r.error().span) << c.text;
        EXPECT_EQ(load::line_of(c.text, r.error().span->start), c.line) << c.text;
    }
}

}  // namespace
}  // namespace pack::qmm_events
