// The package reading layer over records shaped like the package's: the
// table and sequence forms, number conversion before types, and one error
// with its message and line for every fault.
#include "packages/pack/read/read.hpp"

#include <gtest/gtest.h>

#include "packages/pack/load/line.hpp"
#include "packages/pack/read/shapes.hpp"

namespace shapes {
namespace {

using pack::read::read_file;

const char* const ARMY_KEYS =
    "one of `id`, `name`, `cell`, `faction`, `model`, `ship`, `gold`, `troops`, `leader`, `battle`, `ext`";

// A map file whose only fault is the text given in place of `{}`.
std::string map_with(const std::string& body, const std::string& victory = "{ kind = \"defeat_all\" }") {
    return "title = \"t\"\nstart_date = \"1300-04-01\"\nrelations = [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]\n"
           "victory = " +
           victory + "\n" + body;
}
const std::string HERO = "[hero]\ncell = [1, 2]\nclasses = [\"knight\"]\ngold = 5\n";

struct Case {
    const char* what;
    std::string text;
    int record;  // 0 map file, 1 event file, 2 trigger file, 3 widths
    std::string message;
    std::uint32_t line;
};

pack::read::Error error_of(const Case& c) {
    auto fail = [](auto r) { return r.ok() ? pack::read::Error{"read", {}} : r.error(); };
    switch (c.record) {
        case 0: return fail(read_file<MapFile>(c.text));
        case 1: return fail(read_file<EventFile>(c.text));
        case 2: return fail(read_file<TriggerFile>(c.text));
        default: return fail(read_file<Widths>(c.text));
    }
}

TEST(PackRead, EveryFaultIsOneMessageAtItsLine) {
    const Case cases[] = {
        {"an empty map", "", 0, "missing field `title`", 1},
        {"a map without victory", "title = \"t\"\nstart_date = \"x\"\nrelations = []\n" + HERO, 0,
         "invalid length 0, expected an array of length 4", 3},
        {"a foreign key before the missing model",
         map_with(HERO + "[[army]]\nid = \"a\"\nname = \"n\"\ncell = [0, 0]\nfaction = \"enemy\"\ncolour = 1\n"), 0,
         std::string("unknown field `colour`, expected ") + ARMY_KEYS, 14},
        {"upper case sorts first", map_with(HERO + "[[army]]\nzeta = 1\nalpha = 2\nBeta = 3\n"), 0,
         std::string("unknown field `Beta`, expected ") + ARMY_KEYS, 12},
        {"the missing model alone",
         map_with(HERO + "\n[[army]]\nid = \"a\"\nname = \"n\"\ncell = [0, 0]\nfaction = \"enemy\"\n"), 0,
         "missing field `model`", 10},
        {"no victory on line 1",
         "title = \"t\"\nstart_date = \"x\"\nrelations = [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]\n" + HERO, 0,
         "missing field `victory`", 1},
        {"a troop of one value", map_with(HERO + "troops = [\n[\"qm:archer\"]]\n"), 0,
         "invalid length 2, expected struct TroopSpec with 3 elements", 10},
        {"an empty troop", map_with(HERO + "troops = [[]]\n"), 0,
         "invalid length 0, expected struct TroopSpec with 3 elements", 9},
        {"a victory of two values", map_with(HERO, "[\"defeat_army\", \"orcs\"]"), 0,
         "invalid length 2, expected struct VictoryRepr with 5 elements", 4},
        {"a hero of an integer", "hero = 5\n", 0, "invalid type: integer `5`, expected struct HeroSpec", 1},
        {"a hero of a date", "\nhero = 1979-05-27\n", 0,
         "unknown field `$__toml_private_datetime`, expected one of `cell`, `classes`, `gold`, `mana`, `troops`, `ext`",
         2},
        {"a bare date for a string", map_with(HERO).replace(12, 26, "start_date = 1300-04-01\n"), 0,
         "invalid type: map, expected a string", 2},
        {"one event table for a list", "event = { kind = 1 }\n", 1, "invalid type: map, expected a sequence", 1},
        {"an event's misspelt key", "[[event]]\nonce = true\n\nKind = 3\n", 1,
         "unknown field `Kind`, expected one of `group_colour`, `kind`, `start_time`, `repeat`, `duration`, "
         "`archetype`, `conditions`, `results`, `subordinate`, `once`, `unknown_23`, `unknown_27`, `unknown_87`, "
         "`unknown_91`, `generate_battle_army`, `unknown_151`, `unknown_165`, `flags`",
         4},
        {"a foreign key in flags", "[[event]]\n[event.flags]\nbits = 1\n", 1, "unknown field `bits`, expected `raw`",
         3},
        {"flags of a string", "[[event]]\nflags = \"x\"\n", 1, "invalid type: string \"x\", expected struct FlagsSpec",
         2},
        {"flags of a date", "[[event]]\nflags = 07:00\n", 1, "unknown field `$__toml_private_datetime`, expected `raw`",
         2},
        {"flags of a huge number", "[[event]]\nflags = 0xffffffffffffffffffffffffffffffffff\n", 1,
         "integer number overflowed", 2},
        {"a misspelt trigger list", "vars = {}\ntrigers = []\n", 2,
         "unknown field `trigers`, expected `vars` or `trigger`", 2},
        {"u8 of 300", "small = 300\n", 3, "invalid value: integer `300`, expected u8", 1},
        {"u8 of 2^64", "small = 18446744073709551616\n", 3,
         "invalid type: integer `18446744073709551616` as i128, expected u8", 1},
        {"u8 of 2^127", "small = 0x8000_0000_0000_0000_0000_0000_0000_0000\n", 3,
         "invalid type: integer `170141183460469231731687303715884105728` as u128, expected u8", 1},
        {"u32 of -1", "count = -1\n", 3, "invalid value: integer `-1`, expected u32", 1},
        {"i64 of 2^63", "wide = 9223372036854775808\n", 3, "invalid value: integer `9223372036854775808`, expected i64",
         1},
        {"40 digits", "count = 1234567890123456789012345678901234567890\n", 3, "integer number overflowed", 1},
        {"40 digits for a record", "hero = 1234567890123456789012345678901234567890\n", 3, "integer number overflowed",
         1},
        {"40 digits inside a list", "[hero]\ncell = [1, 1234567890123456789012345678901234567890]\n", 3,
         "integer number overflowed", 2},
        {"1e400", "count = 1e400\n", 3, "floating-point number overflowed", 1},
        {"1e400 for a record", "hero = -1e400\n", 3, "floating-point number overflowed", 1},
        {"inf is a float", "count = inf\n", 3, "invalid type: floating point `inf`, expected u32", 1},
        {"a whole float", "count = 3.0\n", 3, "invalid type: floating point `3.0`, expected u32", 1},
        {"a boolean", "count = true\n", 3, "invalid type: boolean `true`, expected u32", 1},
        {"an array for a number", "count = [1]\n", 3, "invalid type: sequence, expected u32", 1},
        {"a string with escapes", "count = \"a\\\"b\\\\\\n\\u0001\"\n", 3,
         "invalid type: string \"a\\\"b\\\\\\n\\u{1}\", expected u32", 1},
        {"a key written twice", "count = 1\nsmall = 2\ncount = 3\n", 3,
         "expected a new key: `count` is already defined", 3},
        {"a syntax error", "small = \n", 3, "expected a value", 1},
    };
    for (const Case& c : cases) {
        const pack::read::Error e = error_of(c);
        EXPECT_EQ(e.message, c.message) << c.what;
        ASSERT_TRUE(e.span) << c.what;
        EXPECT_EQ(pack::load::line_of(c.text, e.span->start), c.line) << c.what;
    }
}

TEST(PackRead, EchoedKeysAndValuesAreEscapedAndCut) {
    const std::string key(300, 'k');
    auto r = read_file<Widths>("\"" + key + "\\n\" = 1\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "unknown field `" + std::string(200, 'k') +
                                     "\u2026`, expected one of `small`, "
                                     "`count`, `wide`, `hero`");
    auto q = read_file<Widths>("\"`\\n\" = 1\n");
    ASSERT_FALSE(q.ok());
    EXPECT_EQ(q.error().message.substr(0, 22), "unknown field ``\\n`, e");
    auto v = read_file<Widths>("count = \"" + key + "\"\n");
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error().message, "invalid type: string \"" + std::string(200, 'k') + "\u2026\", expected u32");
}

TEST(PackRead, TableAndSequenceFormsReadTheSameRecord) {
    auto inline_hero = read_file<MapFile>(map_with("hero = { cell = [1, 2], classes = [\"knight\"], gold = 5 }\n"));
    auto table_hero = read_file<MapFile>(map_with(HERO));
    ASSERT_TRUE(inline_hero.ok()) << inline_hero.error().message;
    ASSERT_TRUE(table_hero.ok()) << table_hero.error().message;
    EXPECT_EQ(inline_hero->hero, table_hero->hero);
    EXPECT_EQ(table_hero->hero.cell, (std::array<std::int32_t, 2>{1, 2}));

    auto troops = read_file<MapFile>(map_with(HERO + "troops = [[\"qm:archer\", 3, 10, \"extra\"], "
                                                     "{ unit = \"qm:peasant\", count = 2 }]\n"));
    ASSERT_TRUE(troops.ok()) << troops.error().message;
    EXPECT_EQ(troops->hero.troops, (std::vector<TroopSpec>{{"qm:archer", 3, 10}, {"qm:peasant", 1, 2}}));

    auto victory = read_file<MapFile>(map_with(HERO, "{ kind = \"defeat_army\", army = \"orcs\" }"));
    ASSERT_TRUE(victory.ok()) << victory.error().message;
    EXPECT_EQ(victory->victory.value.army, "orcs");
    EXPECT_FALSE(victory->victory.value.building);
}

TEST(PackRead, DefaultsFillTablesAndArraysAlike) {
    auto events = read_file<EventFile>("# only a comment\n");
    ASSERT_TRUE(events.ok());
    EXPECT_TRUE(events->event.empty());
    auto both = read_file<EventFile>("event = [[], {}, { flags = [] }, { flags = [3, 4] }]\n");
    ASSERT_TRUE(both.ok()) << both.error().message;
    ASSERT_EQ(both->event.size(), 4u);
    EXPECT_EQ(both->event[0], EventSpec{});
    EXPECT_EQ(both->event[1], EventSpec{});
    EXPECT_EQ(both->event[0].flags.raw, 0u);  // the record's default; the key's own default is for an absent key
    EXPECT_EQ(both->event[2].flags.raw, 7u);
    EXPECT_EQ(both->event[3].flags.raw, 3u);
    auto flags = read_file<EventFile>("[[event]]\n[event.flags]\n");
    ASSERT_TRUE(flags.ok());
    EXPECT_EQ(flags->event[0].flags.raw, 7u);
}

TEST(PackRead, RecordsKeepTheirSpansAndFreeTablesTheirValues) {
    const std::string text =
        map_with(HERO +
                 "\n[[army]]\nid = \"a\"\nname = \"n\"\ncell = [0, 0]\nfaction = \"enemy\"\n"
                 "model = \"feudal\"\next.qmm = { class = 3, when = 1979-05-27, big = 18446744073709551616 }\n"
                 "[[army]]\nid = \"b\"\nname = \"n\"\ncell = [0, 0]\nfaction = \"enemy\"\n"
                 "model = \"feudal\"\n");
    auto m = read_file<MapFile>(text);
    ASSERT_TRUE(m.ok()) << m.error().message;
    ASSERT_EQ(m->army.size(), 2u);
    EXPECT_EQ(pack::load::line_of(text, m->army[0].span.start), 10u);
    EXPECT_EQ(pack::load::line_of(text, m->army[1].span.start), 17u);
    EXPECT_EQ(pack::load::line_of(text, m->victory.span.start), 4u);
    const auto& qmm = std::get<FreeTable>(m->army[0].value.ext->at("qmm").value);
    EXPECT_EQ(std::get<toml_doc::Integer>(qmm.at("class").value).magnitude, 3u);
    EXPECT_EQ(std::get<pack::read::DateTime>(qmm.at("when").value).text, "1979-05-27");
    EXPECT_EQ(std::get<toml_doc::Integer>(qmm.at("big").value).width, toml_doc::Integer::Width::I128);
}

TEST(PackLoad, LineOfCountsLineFeedsBeforeTheOffset) {
    EXPECT_EQ(pack::load::line_of("", 0), 1u);
    EXPECT_EQ(pack::load::line_of("", 7), 1u);
    EXPECT_EQ(pack::load::line_of("a\nb\r\nc", 0), 1u);
    EXPECT_EQ(pack::load::line_of("a\nb\r\nc", 1), 1u);
    EXPECT_EQ(pack::load::line_of("a\nb\r\nc", 2), 2u);
    EXPECT_EQ(pack::load::line_of("a\nb\r\nc", 5), 3u);
    EXPECT_EQ(pack::load::line_of("a\nb\r\nc\n", 99), 4u);
}

}  // namespace
}  // namespace shapes
