// map.toml read into its records: every refusal as one message at its line,
// the records that read, the victory's rules and the start date's form.
#include "packages/pack/map/map.hpp"

#include <gtest/gtest.h>

#include "packages/pack/load/line.hpp"
#include "packages/pack/load/package.hpp"
#include "support/packages/pack/map/read_map.hpp"

namespace pack::map {
namespace {

const std::string EXAMPLE = R"(title = "main.title"
description = "main.description"
start_date = "1300-04-01"
relations = [[3, 3, 0, -3], [3, 3, 0, -3], [0, 0, 3, -3], [-3, -3, -3, 3]]

[hero]
cell = [25, 25]
classes = ["knight"]
gold = 300
mana = 20

# the raiders
[[army]]
id = "raiders"
name = "raiders.name"
cell = [40, 40]
faction = "enemy"
model = "bandits"
gold = 60
troops = [{ unit = "qm:bandit", level = 1, count = 3 }]

[victory]
kind = "defeat_army"
army = "raiders"
)";

// Lines 1 to 3; the hero on lines 4 to 7; what a case adds from line 8.
const std::string TOP =
    "title = \"t\"\nstart_date = \"1300-04-01\"\nrelations = [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]\n";
const std::string HERO = "[hero]\ncell = [1, 2]\nclasses = [\"knight\"]\ngold = 5\n";
const std::string WIN = "[victory]\nkind = \"defeat_all\"\n";
const std::string ARMY =
    "[[army]]\nid = \"a\"\nname = \"n\"\ncell = [0, 0]\nfaction = \"enemy\"\nmodel = \"bandits\"\n";
const std::string BUILDING = "[[building]]\nid = \"b\"\ntype = \"castle\"\nname = \"b.name\"\ncell = [4, 4]\n";

std::string with(const std::string& extra, const std::string& victory = WIN) { return TOP + HERO + extra + victory; }
std::string victory(const std::string& body) { return TOP + HERO + "[victory]\n" + body; }
std::string relations(const std::string& rows) {
    return "title = \"t\"\nstart_date = \"1300-04-01\"\nrelations = " + rows + "\n" + HERO + WIN;
}

const char* const TOP_KEYS =
    "`title`, `description`, `start_date`, `relations`, `terrain_palette`, `hero`, `object`, `building`, `army`, "
    "`point`, `victory`, `ext`";

struct Refusal {
    const char* what;
    std::string text;
    std::string message;
    std::uint32_t line;
};

TEST(PackMap, EveryRefusalIsOneMessageAtItsLine) {
    const Refusal cases[] = {
        {"an empty file", "", "missing field `title`", 1},
        {"no victory", TOP + HERO, "missing field `victory`", 1},
        {"no hero", TOP + WIN, "missing field `hero`", 1},
        {"neither title nor hero", "start_date = \"x\"\nrelations = [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]\n" + WIN,
         "missing field `title`", 1},
        {"a bare date",
         "title = \"t\"\nstart_date = 1300-04-01\nrelations = [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]\n" + HERO + WIN,
         "invalid type: map, expected a string", 2},
        {"a table for a list", with("[army]\nid = \"a\"\n"), "invalid type: map, expected a sequence", 8},
        {"a hero of text", TOP + "hero = \"x\"\n" + WIN, "invalid type: string \"x\", expected struct HeroSpec", 4},
        {"objects in the plural", with("[[objects]]\ncell = [1, 1]\n"),
         std::string("unknown field `objects`, expected one of ") + TOP_KEYS, 8},
        {"titel", "titel = \"t\"\n" + TOP + HERO + WIN,
         std::string("unknown field `titel`, expected one of ") + TOP_KEYS, 1},
        {"a count of 256", with(ARMY + "troops = [{ unit = \"qm:bandit\", count = 256 }]\n"),
         "invalid value: integer `256`, expected u8", 14},
        {"a row of three", relations("[[0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]]"),
         "invalid length 3, expected an array of length 4", 3},
        {"three rows", relations("[[0,0,0,0],[0,0,0,0],[0,0,0,0]]"), "invalid length 3, expected an array of length 4",
         3},
        {"a relation of 200", relations("[[0,0,0,0],[0,200,0,0],[0,0,0,0],[0,0,0,0]]"),
         "invalid value: integer `200`, expected i8", 3},
        {"relations of text", relations("\"friends\""),
         "invalid type: string \"friends\", expected an array of length 4", 3},
        {"a negative cell", TOP + "[hero]\ncell = [-1, 4]\nclasses = []\ngold = 5\n" + WIN,
         "invalid value: integer `-1`, expected u32", 5},
        {"a cell of one", TOP + "[hero]\ncell = [7]\nclasses = []\ngold = 5\n" + WIN,
         "invalid length 1, expected an array of length 2", 5},
        {"a hero without gold", TOP + "[hero]\ncell = [7, 7]\nclasses = []\n" + WIN, "missing field `gold`", 4},
        {"a foreign hero key", TOP + "[hero]\ncell = [7, 7]\nclasses = []\ngold = 1\nlevel = 3\n" + WIN,
         "unknown field `level`, expected one of `cell`, `classes`, `gold`, `mana`, `troops`, `ext`", 8},
        {"a class of a number", TOP + "[hero]\ncell = [7, 7]\nclasses = [1]\ngold = 1\n" + WIN,
         "invalid type: integer `1`, expected a string", 6},
        {"gold past u32", TOP + "[hero]\ncell = [7, 7]\nclasses = []\ngold = 4294967296\n" + WIN,
         "invalid value: integer `4294967296`, expected u32", 7},
        {"defeat_army without army", victory("kind = \"defeat_army\"\n"), "victory: defeat_army needs an `army`", 8},
        {"defeat_army with a cell", victory("kind = \"defeat_army\"\narmy = \"a\"\ncell = [1, 1]\n"),
         "victory: `building` and `cell` are not fields of kind `defeat_army`", 8},
        {"defeat_army with a building only", victory("kind = \"defeat_army\"\nbuilding = \"b\"\n"),
         "victory: `building` and `cell` are not fields of kind `defeat_army`", 8},
        {"defeat_all with an army", victory("kind = \"defeat_all\"\narmy = \"a\"\n"),
         "victory: `army`, `building` and `cell` are not fields of kind `defeat_all`", 8},
        {"capture with a cell", victory("kind = \"capture\"\nbuilding = \"b\"\ncell = [1, 1]\n"),
         "victory: `army` and `cell` are not fields of kind `capture`", 8},
        {"capture without building", victory("kind = \"capture\"\n"), "victory: capture needs a `building`", 8},
        {"reach without cell", victory("kind = \"reach\"\nmessage = \"m\"\n"), "victory: reach needs a `cell`", 8},
        {"reach with a short cell", victory("kind = \"reach\"\ncell = [3]\n"),
         "invalid length 1, expected an array of length 2", 10},
        {"qmm with a message", victory("kind = \"qmm\"\nmessage = \"m\"\n"),
         "victory: `army`, `building`, `cell` and `message` are not fields of kind `qmm`", 8},
        {"Reach", victory("kind = \"Reach\"\ncell = [1, 1]\n"), "victory: unknown kind `Reach`", 8},
        {"an empty kind", victory("kind = \"\"\n"), "victory: unknown kind ``", 8},
        {"no kind", victory("message = \"m\"\n"), "missing field `kind`", 8},
        {"a target before any rule", victory("kind = \"Reach\"\ntarget = \"x\"\n"),
         "unknown field `target`, expected one of `kind`, `army`, `building`, `cell`, `message`", 10},
        {"a victory of text", "victory = \"win\"\n" + TOP + HERO,
         "invalid type: string \"win\", expected struct VictoryRepr", 1},
        {"a victory array of four", "victory = [\"defeat_all\", \"a\", \"b\", [1, 1]]\n" + TOP + HERO,
         "invalid length 4, expected struct VictoryRepr with 5 elements", 1},
        {"ext of 5", "ext = 5\n" + TOP + HERO + WIN, "invalid type: integer `5`, expected a map", 1},
        {"a palette colour of 3", with("[terrain_palette]\nroad = 3\n"), "invalid type: integer `3`, expected a string",
         9},
        {"zzz after a faulty army", "zzz = 1\n" + with(ARMY + "gold = -1\n"),
         "invalid value: integer `-1`, expected u32", 15},
        {"aaa before a faulty army", "aaa = 1\n" + with(ARMY + "gold = -1\n"),
         std::string("unknown field `aaa`, expected one of ") + TOP_KEYS, 1},
        {"an army without model", with("[[army]]\nid = \"a\"\nname = \"n\"\ncell = [0, 0]\nfaction = \"enemy\"\n"),
         "missing field `model`", 8},
        {"a leader without name", with(ARMY + "leader = { unit = \"qm:bandit\" }\n"), "missing field `name`", 14},
        {"a battle of a number", with(ARMY + "battle = 1\n"), "invalid type: integer `1`, expected a string", 14},
        {"a building without faction", with(BUILDING), "missing field `faction`", 8},
        {"a building without type and faction", with("[[building]]\nid = \"b\"\nname = \"b.name\"\ncell = [4, 4]\n"),
         "missing field `type`", 8},
        {"a gold_max of 70000", with(BUILDING + "faction = \"ally\"\ngold_max = 70000\n"),
         "invalid value: integer `70000`, expected u16", 14},
        {"a recruit without max",
         with(BUILDING + "faction = \"ally\"\nrecruit = [{ unit = \"qm:archer\", start = 2 }]\n"),
         "missing field `max`", 14},
        {"a short recruit array", with(BUILDING + "faction = \"ally\"\nrecruit = [[\"qm:archer\", 2]]\n"),
         "invalid length 2, expected struct RecruitSpec with 3 elements", 14},
        {"a recruit of text", with(BUILDING + "faction = \"ally\"\nrecruit = [\"qm:archer\"]\n"),
         "invalid type: string \"qm:archer\", expected struct RecruitSpec", 14},
        {"a size of one", with(BUILDING + "faction = \"ally\"\nsize = [1]\n"),
         "invalid length 1, expected an array of length 2", 14},
        {"a building of three values", "building = [[\"b\", \"castle\", \"n\"]]\n" + TOP + HERO + WIN,
         "invalid length 4, expected struct BuildingSpec with 12 elements", 1},
        {"an empty object array", "object = [[]]\n" + TOP + HERO + WIN,
         "invalid length 1, expected struct ObjectSpec with 4 elements", 1},
        {"a sprite of 256", with("[[object]]\ncell = [1, 1]\nsprite = 256\n"),
         "invalid value: integer `256`, expected u8", 10},
        {"a radius of 300", with("[[point]]\ncell = [1, 1]\nradius = 300\n"),
         "invalid value: integer `300`, expected u8", 10},
        {"radious", with("[[point]]\ncell = [1, 1]\nradious = 3\n"),
         "unknown field `radious`, expected one of `id`, `cell`, `radius`, `active`, `ext`", 10},
        {"active of 1", with("[[point]]\ncell = [1, 1]\nactive = 1\n"), "invalid type: integer `1`, expected a boolean",
         10},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = morvek_test::read_map(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, c.message);
        ASSERT_TRUE(r.error().span);
        EXPECT_EQ(load::line_of(c.text, r.error().span->start), c.line);
    }
}

TEST(PackMap, TheExampleReadsWhole) {
    auto r = morvek_test::read_map(EXAMPLE);
    ASSERT_TRUE(r.ok()) << r.error().message;
    const MapFile& m = *r;
    EXPECT_EQ(m.title, "main.title");
    EXPECT_EQ(m.description, "main.description");
    EXPECT_EQ(m.start_date, "1300-04-01");
    EXPECT_EQ(m.relations[0], (std::array<std::int8_t, 4>{3, 3, 0, -3}));
    EXPECT_EQ(m.relations[3], (std::array<std::int8_t, 4>{-3, -3, -3, 3}));
    EXPECT_EQ(m.hero, (HeroSpec{{25, 25}, {"knight"}, 300, 20, {}, std::nullopt}));
    EXPECT_TRUE(m.object.empty());
    EXPECT_TRUE(m.building.empty());
    EXPECT_TRUE(m.point.empty());
    EXPECT_TRUE(m.terrain_palette.empty());
    EXPECT_FALSE(m.ext);
    ASSERT_EQ(m.army.size(), 1u);
    EXPECT_EQ(load::line_of(EXAMPLE, m.army[0].span.start), 13u);
    EXPECT_EQ(m.army[0].value, (ArmySpec{"raiders",
                                         "raiders.name",
                                         {40, 40},
                                         "enemy",
                                         "bandits",
                                         std::nullopt,
                                         60,
                                         {{"qm:bandit", 1, 3}},
                                         std::nullopt,
                                         std::nullopt,
                                         std::nullopt}));
    EXPECT_EQ(m.victory.value, Victory{(DefeatArmy{"raiders", std::nullopt})});
    EXPECT_EQ(load::line_of(EXAMPLE, m.victory.span.start), 22u);
    auto date = parse_date(m.start_date);
    ASSERT_TRUE(date.ok());
    EXPECT_EQ(*date, (Date{1300, 4, 1}));
}

TEST(PackMap, RecordsReadAsWritten) {
    auto read = [](const std::string& text) {
        auto r = morvek_test::read_map(text);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? *r : MapFile{};
    };
    const MapFile least = read(with(""));
    EXPECT_EQ(least.hero.mana, 0u);
    EXPECT_TRUE(least.hero.troops.empty());
    EXPECT_EQ(least.victory.value, Victory{DefeatAll{}});

    const MapFile troops = read(with(ARMY + "troops = [{ unit = \"qm:bandit\", count = 3 }, "
                                            "{ unit = \"qm:bandit\", level = 0, count = 0 }]\n"
                                            "leader = { unit = \"qm:ogre\", name = \"l.name\" }\nship = \"raft\"\n"
                                            "battle = \"lua:../../etc/passwd\"\n"));
    ASSERT_EQ(troops.army.size(), 1u);
    const ArmySpec& a = troops.army[0].value;
    EXPECT_EQ(a.troops, (std::vector<TroopSpec>{{"qm:bandit", 1, 3}, {"qm:bandit", 0, 0}}));
    EXPECT_EQ(a.leader, (LeaderSpec{"qm:ogre", 1, "l.name"}));
    EXPECT_EQ(a.ship, "raft");
    EXPECT_EQ(a.battle, "lua:../../etc/passwd") << "kept as text, never a path";

    const MapFile odd = read(relations("[[0,0,0,0,9],[5,0,0,0],[0,0,0,0],[0,0,0,0]]"));
    EXPECT_EQ(odd.relations[0], (std::array<std::int8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(odd.relations[1][0], 5);

    const MapFile far =
        read(TOP + "[hero]\ncell = [4000000000, 7, 9]\nclasses = [\"knight\", \"knight\"]\ngold = 0\n" + WIN);
    EXPECT_EQ(far.hero.cell, (Cell{4000000000u, 7}));
    EXPECT_EQ(far.hero.classes.size(), 2u);

    const MapFile b2 =
        read(with(BUILDING + "faction = \"player\"\n"
                             "[[building]]\nid = \"c\"\ntype = \"Castle\"\nname = \"c.n\"\ncell = [9, 9]\n"
                             "faction = \"ally\"\nsize = [2, 3]\nincome = 30\ngold_max = 7\n"
                             "recruit = [[\"qm:archer\", 2, 5]]\ngarrison = [{ unit = \"u\", count = 1 }]\n"));
    ASSERT_EQ(b2.building.size(), 2u);
    EXPECT_EQ(b2.building[0].value, (BuildingSpec{"b",
                                                  "castle",
                                                  "b.name",
                                                  std::nullopt,
                                                  {4, 4},
                                                  std::nullopt,
                                                  "player",
                                                  0,
                                                  std::nullopt,
                                                  {},
                                                  {},
                                                  std::nullopt}));
    EXPECT_EQ(b2.building[1].value.type, "Castle");
    EXPECT_EQ(b2.building[1].value.size, (std::array<std::uint32_t, 2>{2, 3}));
    EXPECT_EQ(b2.building[1].value.recruit, (std::vector<RecruitSpec>{{"qm:archer", 2, 5}}));
    EXPECT_EQ(b2.building[1].value.garrison, (std::vector<TroopSpec>{{"u", 1, 1}}));
    EXPECT_EQ(b2.building[1].value.gold_max, 7);

    const std::string op_text = with(
        "[[object]]\ncell = [1, 1]\n[[object]]\nkind = \"trees\"\ncell = [2, 2]\nsprite = 12\n"
        "[[point]]\ncell = [3, 3]\n[[point]]\nid = \"p\"\ncell = [4, 4]\nradius = 6\nactive = true\n");
    const MapFile op = read(op_text);
    ASSERT_EQ(op.object.size(), 2u);
    EXPECT_EQ(op.object[0].value, (ObjectSpec{std::nullopt, {1, 1}, std::nullopt, std::nullopt}));
    EXPECT_EQ(op.object[1].value, (ObjectSpec{"trees", {2, 2}, 12, std::nullopt}));
    EXPECT_EQ(load::line_of(op_text, op.object[1].span.start), 10u);
    ASSERT_EQ(op.point.size(), 2u);
    EXPECT_EQ(op.point[0].value, (PointSpec{std::nullopt, {3, 3}, 0, false, std::nullopt}));
    EXPECT_EQ(op.point[1].value, (PointSpec{"p", {4, 4}, 6, true, std::nullopt}));
}

TEST(PackMap, ExtIsKeptWhole) {
    const std::string text =
        "[ext.qmm]\nname = \"x\"\nlist = [1, \"a\", 2.5, true, { b = 1 }]\nwhen = 1300-04-01\n"
        "[ext.qmm.deep.er]\nz = -7\n";
    auto r = morvek_test::read_map(TOP + HERO + WIN + text);
    ASSERT_TRUE(r.ok()) << r.error().message;
    ASSERT_TRUE(r->ext);
    const auto& qmm = std::get<read::FreeTable>(r->ext->at("qmm").value);
    EXPECT_EQ(std::get<std::string>(qmm.at("name").value), "x");
    const auto& list = std::get<read::PlainArray>(qmm.at("list").value);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(std::get<double>(list[2].value), 2.5);
    EXPECT_EQ(std::get<bool>(list[3].value), true);
    EXPECT_EQ(std::get<read::DateTime>(qmm.at("when").value).text, "1300-04-01");
    const auto& er = std::get<read::FreeTable>(std::get<read::FreeTable>(qmm.at("deep").value).at("er").value);
    EXPECT_TRUE(er.at("z").value.index() == 1);
}

TEST(PackMap, AHeroInlineOrAsASectionIsOneRecord) {
    auto section = morvek_test::read_map(with(""));
    auto inline_ = morvek_test::read_map(TOP + "hero = { cell = [1, 2], classes = [\"knight\"], gold = 5 }\n" + WIN);
    auto array = morvek_test::read_map(TOP + "hero = [[1, 2], [\"knight\"], 5]\n" + WIN);
    ASSERT_TRUE(section.ok() && inline_.ok() && array.ok());
    EXPECT_EQ(section->hero, inline_->hero);
    EXPECT_EQ(section->hero, array->hero);
    auto short_ = morvek_test::read_map(TOP + "hero = [[1, 2], [\"knight\"]]\n" + WIN);
    ASSERT_FALSE(short_.ok());
    EXPECT_EQ(short_.error().message, "invalid length 2, expected struct HeroSpec with 6 elements");
}

TEST(PackMap, VictoriesOfEveryKind) {
    struct Case {
        std::string body;
        Victory want;
    };
    const Case cases[] = {
        {"kind = \"defeat_army\"\narmy = \"raiders\"\nmessage = \"main.won\"\n", DefeatArmy{"raiders", "main.won"}},
        {"kind = \"defeat_army\"\narmy = \"\"\n", DefeatArmy{"", std::nullopt}},
        {"kind = \"defeat_all\"\n", DefeatAll{}},
        {"kind = \"capture\"\nbuilding = \"keep\"\n", Capture{"keep", std::nullopt}},
        {"kind = \"reach\"\ncell = [3, 4]\n", Reach{{3, 4}, std::nullopt}},
        {"kind = \"qmm\"\n", Qmm{}},
    };
    for (const Case& c : cases) {
        auto r = morvek_test::read_map(victory(c.body));
        ASSERT_TRUE(r.ok()) << c.body << r.error().message;
        EXPECT_EQ(r->victory.value, c.want) << c.body;
    }
}

TEST(PackMap, StartDates) {
    struct Case {
        const char* text;
        std::optional<Date> date;
        const char* error;
    };
    const Case cases[] = {
        {"1300-04-01", Date{1300, 4, 1}, ""},
        {"1300-4-1", Date{1300, 4, 1}, ""},
        {"1300-02-30", Date{1300, 2, 30}, ""},
        {"0-1-1", Date{0, 1, 1}, ""},
        {"4294967295-12-30", Date{4294967295u, 12, 30}, ""},
        {"1300-13-01", {}, "month 13 in `1300-13-01`: months run 1 to 12 (30-day months)"},
        {"1300-00-05", {}, "month 0 in `1300-00-05`: months run 1 to 12 (30-day months)"},
        {"1300-013-31", {}, "month 13 in `1300-013-31`: months run 1 to 12 (30-day months)"},
        {"1300-02-31", {}, "day 31 in `1300-02-31`: days run 1 to 30 (30-day months)"},
        {"1300-02-0", {}, "day 0 in `1300-02-0`: days run 1 to 30 (30-day months)"},
        {"1300-04", {}, "`1300-04` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
        {"1300-04-01-02", {}, "`1300-04-01-02` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
        {" 1300-04-01", {}, "` 1300-04-01` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
        {"+1300-04-01", {}, "`+1300-04-01` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
        {"1300--01", {}, "`1300--01` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
        {"", {}, "`` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
        {"4294967296-1-1", {}, "`4294967296-1-1` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
        {"1300-\xd9\xa4-01", {}, "`1300-\xd9\xa4-01` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"},
    };
    for (const Case& c : cases) {
        auto d = parse_date(c.text);
        if (c.date) {
            ASSERT_TRUE(d.ok()) << c.text << ": " << d.error();
            EXPECT_EQ(*d, *c.date) << c.text;
        } else {
            EXPECT_EQ(d.ok() ? "" : d.error(), c.error) << c.text;
        }
    }
}

TEST(PackMap, TheLoaderHintsTheNearestKey) {
    auto r = morvek_test::read_map(with("[[objects]]\ncell = [1, 1]\n"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(load::unknown_key_hint(r.error().message), "did you mean `object`?");
}

}  // namespace
}  // namespace pack::map
