#include <gtest/gtest.h>

#include "packages/pack/load/package.hpp"

namespace pt = pack::triggers;
using pack::load::Package;

namespace {

const char* ACT1 = R"([vars]
dread = 0
held = false

[[trigger]]
id = "start"
when = { event = "game_start" }
then = [{ dialog = "gate" }]

[[trigger]]
id = "ford"
map = "ford"
when = { event = "hero_enters", at = [3, 4, 2, 2] }
if = [{ var = "dread", op = ">=", value = 3 }, { random = 30 }]
then = [{ give_gold = 50 }, { set = "held", value = true }]
once = false
chance = 50

[[trigger]]
id = "daily"
when = { event = "day_start" }
then = [{ add = "dread", value = 1, max = 5 }]

[[trigger]]
id = "guard_down"
when = { event = "army_defeated", army = "guard" }
then = [{ victory = true }]

[[trigger]]
id = "stayed"
when = { event = "dialog_choice", dialog = "gate", choice = "stay" }
then = [{ restore_army = "player" }]
)";

const char* GATE_FILE = R"(# the gate
[[dialog]]
id = "gate"
title = "gate.title"
text = "gate.text"
speaker = "qm:swordsman"

[[dialog.choice]]
id = "stay"
text = "gate.stay"

[[dialog.choice]]
id = "go"
text = "gate.go"
if = [{ gold = 5 }]
then = [{ give_gold = -5 }]

[[dialog]]
id = "mute"
title = "t"
text = "x"
speaker = ""

[[dialog]]
id = "after"
title = ""
text = ""
)";

Package story(std::initializer_list<std::pair<const char*, std::string>> extra = {}) {
    pack::files::Files f;
    f.insert("triggers/act1.toml", ACT1);
    f.insert("triggers/act1/extra.toml", "[[trigger]]\nid = \"deep\"\nwhen = { event = \"new_moon\" }\n");
    f.insert("triggers/notes.txt", "not a trigger file");
    f.insert("dialogs/gate.toml", GATE_FILE);
    for (const auto& [path, text] : extra) f.insert(path, text);
    return Package::parse(std::move(f)).first;
}

std::string trigger_file(const std::string& body) {
    return "[[trigger]]\nid = \"t\"\nwhen = { event = \"game_start\" }\n" + body;
}

}  // namespace

TEST(StoryFiles, TheFixtureStoryReadsWhole) {
    const Package p = story();
    ASSERT_EQ(p.vars.size(), 2u);
    EXPECT_EQ(p.vars[0].value, (pt::Var{"dread", pt::Int{0}, pt::VarKind::Int}));
    EXPECT_EQ(p.vars[0].line, 2u);
    EXPECT_EQ(p.vars[1].value, (pt::Var{"held", pt::Bool{false}, pt::VarKind::Bool}));
    EXPECT_EQ(p.vars[1].line, 3u);

    ASSERT_EQ(p.triggers.size(), 6u);
    EXPECT_EQ(p.triggers[0].file, "triggers/act1.toml");
    EXPECT_EQ(p.triggers[0].line, 5u);
    EXPECT_EQ(p.triggers[5].file, "triggers/act1/extra.toml");
    EXPECT_EQ(p.triggers[5].value.when, (pt::Event{pt::when::NewMoon{}}));
    const pt::Trigger& ford = p.triggers[1].value;
    EXPECT_EQ(p.triggers[1].line, 10u);
    EXPECT_EQ(ford.map, "ford");
    EXPECT_EQ(ford.when, (pt::Event{pt::when::HeroEnters{pt::place::Area{3, 4, 2, 2}}}));
    EXPECT_EQ(ford.conds,
              (std::vector<pt::Cond>{pt::cond::Var{"dread", pt::Cmp::Ge, pt::Int{3}}, pt::cond::Random{30}}));
    EXPECT_EQ(ford.actions, (std::vector<pt::Action>{pt::act::GiveGold{50}, pt::act::Set{"held", pt::Bool{true}}}));
    EXPECT_FALSE(ford.once);
    EXPECT_EQ(ford.chance, 50);
    EXPECT_TRUE(p.triggers[0].value.once) << "once unless told";
    EXPECT_EQ(p.triggers[0].value.chance, 100);

    ASSERT_EQ(p.dialogs.size(), 2u) << p.report.to_text();
    const pt::Dialog& gate = p.dialogs[0].value;
    EXPECT_EQ(p.dialogs[0].line, 2u);
    EXPECT_EQ(gate.speaker, pack::refs::Ref::unit("swordsman"));
    ASSERT_EQ(gate.choices.size(), 2u);
    EXPECT_EQ(gate.choices[0].id, "stay");
    EXPECT_EQ(gate.choices[1].id, "go");
    EXPECT_EQ(gate.choices[1].conds, (std::vector<pt::Cond>{pt::cond::Gold{pt::Cmp::Ge, 5}}));
    EXPECT_EQ(p.dialogs[1].value.id, "after");

    ASSERT_EQ(p.report.diagnostics.size(), 1u) << p.report.to_text();
    const auto& mute = p.report.diagnostics[0];
    EXPECT_EQ(mute.file, "dialogs/gate.toml");
    EXPECT_EQ(mute.line, 18u) << "at its [[dialog]] line";
    EXPECT_EQ(mute.message, "empty reference");
    EXPECT_EQ(mute.hint, "a speaker is a unit: qm:<alias>");
}

TEST(StoryFiles, EachBadFileGivesOneProblem) {
    struct Case {
        std::string text;
        std::string message;
        std::optional<std::string> hint;
        std::optional<std::uint32_t> line;
        std::optional<std::string> code;
        std::size_t triggers_kept;  // of this file
    };
    const Case cases[] = {
        {trigger_file("chance = 101\n"), "`chance` is a percent, 0 to 100", "e.g. `chance = 50`", 1, {}, 0},
        {trigger_file("chance = -1\n"), "`chance` is a percent, 0 to 100", "e.g. `chance = 50`", 1, {}, 0},
        {trigger_file("map = \"\"\n"),
         "map `` is not a map id",
         "a map id is the name of its folder: maps/<id>/, lowercase letters, digits and -",
         1,
         {},
         0},
        {trigger_file("map = \"my_map\"\n"), "map `my_map` is not a map id", {}, 1, {}, 0},
        // The moment fails first: the bad action is never looked at.
        {"\n[[trigger]]\nid = \"t\"\nwhen = { event = \"day_strat\" }\nthen = [{ heal = 1 }]\n",
         "unknown event `day_strat`", "did you mean `day_start`?", 2, "T001", 0},
        {trigger_file("then = [{ give_gold = 5, give_xp = 5 }]\n"),
         "a action names one kind, not give_gold and give_xp", "split it into one table per action", 1, "T003", 0},
        {"[vars]\nDread = 1\n\n" + trigger_file(""),
         "`Dread` is not a valid variable name",
         "use lowercase letters, digits and _",
         1,
         {},
         1},
        {"vars = { n = 1.5 }\n",
         "variable `n` is a whole number or true/false",
         "e.g. `dread = 0` or `ford_held = false`",
         1,
         {},
         0},
        {trigger_file("[vars]\nbig = 9223372036854775808\n"),
         "variable `big` is a whole number or true/false",
         {},
         1,
         {},
         1},
        {"[[trigger]]\nid = \"Bad\"\nwhen = { event = \"game_start\" }\n",
         "trigger id `Bad` is not valid",
         {},
         1,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Package p = story({{"triggers/z.toml", c.text}});
        ASSERT_EQ(p.report.diagnostics.size(), 2u) << p.report.to_text();
        const auto& d = p.report.diagnostics[0];  // triggers before the fixture's bad dialog
        EXPECT_EQ(d.file, "triggers/z.toml");
        EXPECT_EQ(d.message, c.message);
        if (c.hint) {
            EXPECT_EQ(d.hint, c.hint);
        }
        EXPECT_EQ(d.line, c.line);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(p.triggers.size(), 6u + c.triggers_kept);
    }
    const Package p = story({{"triggers/z.toml", trigger_file("chance = 101\n") + trigger_file("")}});
    EXPECT_EQ(p.triggers.size(), 7u) << "the next trigger of the file still reads";
}

TEST(StoryFiles, ReadingFailuresLoseTheFile) {
    const Package chanse = story({{"triggers/z.toml", trigger_file("chanse = 5\n")}});
    ASSERT_EQ(chanse.report.diagnostics.size(), 2u);
    EXPECT_EQ(chanse.report.diagnostics[0].hint, "did you mean `chance`?");
    EXPECT_EQ(chanse.report.diagnostics[0].line, 4u);
    const Package varz = story({{"triggers/z.toml", "[varz]\nn = 1\n" + trigger_file("")}});
    ASSERT_EQ(varz.report.diagnostics.size(), 2u);
    EXPECT_EQ(varz.report.diagnostics[0].hint, std::nullopt) << "two top-level keys get no hint";
    EXPECT_EQ(varz.triggers.size(), 6u);
    const Package speakr =
        story({{"dialogs/z.toml", "[[dialog]]\nid = \"a\"\ntitle = \"\"\ntext = \"\"\nspeakr = \"x\"\n"}});
    ASSERT_EQ(speakr.report.diagnostics.size(), 2u);
    EXPECT_EQ(speakr.report.diagnostics[1].hint, "did you mean `speaker`?");
    const Package choice = story({{"dialogs/z.toml",
                                   "[[dialog]]\nid = \"a\"\ntitle = \"\"\ntext = \"\"\n"
                                   "[[dialog.choice]]\nid = \"Go\"\ntext = \"\"\n"
                                   "[[dialog]]\nid = \"b\"\ntitle = \"\"\ntext = \"\"\n"}});
    ASSERT_EQ(choice.report.diagnostics.size(), 2u);
    EXPECT_EQ(choice.report.diagnostics[1].message, "choice id `Go` is not valid");
    EXPECT_EQ(choice.report.diagnostics[1].line, 1u);
    EXPECT_EQ(choice.dialogs.size(), 3u) << "the bad dialog alone is left out";
}
