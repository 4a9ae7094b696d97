#include "packages/pack/triggers/check.hpp"

#include <gtest/gtest.h>

namespace pt = pack::triggers;
using pack::load::Package;

namespace {

const char* VARS = "[vars]\ndread = 0\nheld = false\n";
const char* GATE =
    "[[dialog]]\nid = \"gate\"\ntitle = \"t\"\ntext = \"x\"\n"
    "[[dialog.choice]]\nid = \"stay\"\ntext = \"s\"\n[[dialog.choice]]\nid = \"go\"\ntext = \"g\"\n";
const char* OPENER =
    "[[trigger]]\nid = \"opener\"\nwhen = { event = \"game_start\" }\nthen = [{ dialog = \"gate\" }]\n";

// The check's report of a package made of these files beside the
// variables, the gate dialog and a trigger that opens it.
pack::diag::Report checked(std::initializer_list<std::pair<const char*, std::string>> files) {
    pack::files::Files f;
    f.insert("triggers/0vars.toml", VARS);
    f.insert("triggers/0open.toml", OPENER);
    f.insert("dialogs/gate.toml", GATE);
    for (const auto& [path, text] : files) f.insert(path, text);
    auto [pkg, read] = Package::parse(std::move(f));
    EXPECT_EQ(read.diagnostics.size(), 0u) << read.to_text();
    pack::diag::Report r;
    pt::check(pkg, r);
    return r;
}

std::string trig(const std::string& when, const std::string& rest = "") {
    return "[[trigger]]\nid = \"t\"\nwhen = " + when + "\n" + rest;
}

}  // namespace

TEST(StoryCheck, FindingsAcrossThePackage) {
    struct Case {
        std::string file;
        std::string text;
        std::string message;
        std::string hint;
        std::optional<std::string> code;
        std::optional<std::string> place;
    };
    const std::string start = "{ event = \"game_start\" }";
    const Case cases[] = {
        {"triggers/b.toml",
         "[vars]\ndread = 1\n",
         "variable `dread` is declared twice",
         "declare each variable once, in one triggers/*.toml file",
         {},
         {}},
        {"triggers/b.toml",
         "[[trigger]]\nid = \"opener\"\nwhen = " + start + "\n",
         "duplicate trigger id `opener`",
         "trigger ids are unique in the package",
         {},
         {}},
        {"triggers/b.toml", trig(start, "map = \"marka\"\n"), "no map `marka` in the package", "its maps are: ", "T004",
         "trigger[t]"},
        {"triggers/b.toml", trig("{ event = \"dialog_choice\", dialog = \"gate\", choice = \"leave\" }"),
         "dialog `gate` has no choice `leave`", "its choices are: stay, go", "T004", "trigger[t]"},
        {"triggers/b.toml", trig("{ event = \"dialog_choice\", dialog = \"gaet\", choice = \"stay\" }"),
         "no dialog `gaet`", "did you mean `gate`?", "T004", "trigger[t]"},
        {"triggers/b.toml", trig("{ event = \"var_changed\", var = \"fear\" }"), "variable `fear` is not declared",
         "declare it under [vars] in a triggers/*.toml file, e.g. `dread = 0`", "V001", "vars.fear"},
        {"triggers/b.toml", trig("{ event = \"var_changed\", var = \"dred\" }"), "variable `dred` is not declared",
         "did you mean `dread`?", "V001", "vars.dred"},
        {"triggers/b.toml", trig(start, "if = [{ var = \"held\", op = \"<\", value = true }]\n"),
         "`held` is true or false: only == and != compare it", "use == or !=", "V002", "vars.held"},
        {"triggers/b.toml", trig(start, "if = [{ var = \"dread\", value = true }]\n"),
         "`dread` is a whole number, not true or false", "compare with a value of the variable's type", "V002",
         "vars.dread"},
        {"triggers/b.toml", trig(start, "then = [{ add = \"held\", value = 1 }]\n"),
         "`held` is true or false: it cannot be added to or randomised", "use set = \u2026 with true or false", "V002",
         "vars.held"},
        {"triggers/b.toml", trig(start, "then = [{ set = \"held\", value = 3 }]\n"),
         "`held` is true or false, not a whole number", "set it to a value of its type", "V002", "vars.held"},
        {"triggers/b.toml", trig(start, "then = [{ start_battle = \"guard\", rules = \"lua:siege\" }]\n"),
         "start_battle with rules = \"lua:siege\" is not supported yet in Morvek packages (Studio round 2026-12-01)",
         "remove it, or use one that is supported (see `morvek-pack schema`)", "T005", "trigger[t].then[0]"},
        {"triggers/b.toml", trig("{ event = \"sim_victory\" }"),
         "sim_victory is not supported yet in Morvek packages (Studio round 2026-12-01)",
         "remove it, or use one that is supported (see `morvek-pack schema`)", "T005", "trigger[t].when"},
        {"triggers/b.toml",
         trig(start, "then = [{ complete_quest = \"frod\" }, { quest = \"ford\", title = \"a\", text = \"b\" }]\n"),
         "`complete_quest` of quest `frod`, which no `quest` action adds",
         "did you mean `ford`?",
         {},
         {}},
        {"triggers/b.toml",
         trig(start, "then = [{ complete_quest = \"frod\" }]\n"),
         "`complete_quest` of quest `frod`, which no `quest` action adds",
         "a `quest` action with this id adds it: check the spelling",
         {},
         {}},
        {"triggers/b.toml",
         trig(start, "then = [{ give_unit = \"other-pack:knight\" }]\n"),
         "package `other-pack` is not in requires",
         "add \"other-pack@^1.0\" to requires in package.toml",
         {},
         {}},
        {"triggers/b.toml", trig(start, "then = [{ give_unit = \"scout\" }]\n"), "no unit `scout` in the package",
         "define it in units/*.toml, or use a qm: unit", "T004", "trigger[t].then[0]"},
        {"dialogs/b.toml",
         "[[dialog]]\nid = \"mute\"\ntitle = \"t\"\ntext = \"x\"\nspeaker = \"qm:item/viking_sword\"\n",
         "`qm:item/viking_sword` is not a unit", "a speaker is a unit: qm:<alias>", "T004", "dialog[mute].speaker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = checked({{c.file.c_str(), c.text}});
        std::size_t errors = 0;
        for (const auto& d : r.diagnostics) errors += d.severity == pack::diag::Severity::Error;
        ASSERT_GE(r.diagnostics.size(), 1u);
        const auto& d = r.diagnostics[0];
        EXPECT_EQ(errors, 1u) << r.to_text();
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.hint, c.hint);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(d.key, c.place);
    }
}

TEST(StoryCheck, DialogsAndWarnings) {
    std::string six = "[[dialog]]\nid = \"many\"\ntitle = \"t\"\ntext = \"x\"\n";
    for (int i = 0; i < 6; ++i) six += "[[dialog.choice]]\nid = \"c" + std::to_string(i) + "\"\ntext = \"x\"\n";
    const auto r = checked({{"dialogs/many.toml", six}});
    ASSERT_EQ(r.diagnostics.size(), 2u) << r.to_text();
    EXPECT_EQ(r.diagnostics[0].message, "dialog `many` has 6 choices");
    EXPECT_EQ(r.diagnostics[0].code, "D002");
    EXPECT_EQ(r.diagnostics[1].message, "dialog `many` is never opened");
    EXPECT_EQ(r.diagnostics[1].severity, pack::diag::Severity::Warning);

    const std::string lucky_vars = "[vars]\nlucky = false\n";
    const std::string set_at_start =
        trig("{ event = \"game_start\" }", "if = [{ random = 50 }]\nthen = [{ set = \"lucky\", value = true }]\n");
    const std::string read_daily =
        "[[trigger]]\nid = \"d\"\nwhen = { event = \"day_start\" }\n"
        "if = [{ var = \"lucky\", value = true }]\n";
    auto warnings = [](const pack::diag::Report& rep) {
        std::vector<std::string> out;
        for (const auto& d : rep.diagnostics)
            if (d.severity == pack::diag::Severity::Warning) out.push_back(d.message);
        return out;
    };
    const std::string lucky =
        "`lucky` is set when the story starts, from a condition, and only later triggers read it: it keeps its value "
        "from the start";
    EXPECT_EQ(warnings(checked({{"triggers/l.toml", lucky_vars + set_at_start + read_daily}})),
              std::vector<std::string>{lucky});
    EXPECT_TRUE(warnings(checked({{"triggers/l.toml", lucky_vars + set_at_start + read_daily +
                                                          "then = [{ set = \"lucky\", value = false }]\n"}}))
                    .empty());
    EXPECT_TRUE(warnings(checked({{"triggers/l.toml", lucky_vars +
                                                          trig("{ event = \"game_start\" }",
                                                               "then = [{ set = \"lucky\", value = true }]\n") +
                                                          read_daily}}))
                    .empty());

    const auto greet = checked({{"triggers/g.toml", trig("{ event = \"hero_meets_army\", army = \"guard\" }")}});
    ASSERT_EQ(warnings(greet).size(), 1u);
    EXPECT_EQ(warnings(greet)[0],
              "`once` is true on the `hero_meets_army` trigger `t`: the second meeting with `guard` becomes a battle");
    EXPECT_TRUE(warnings(checked({{"triggers/g.toml",
                                   trig("{ event = \"hero_meets_army\", army = \"guard\" }", "once = false\n")}}))
                    .empty());

    // Opened only by an ending: not reported; named only by a moment: reported.
    const auto ending =
        checked({{"dialogs/end.toml", "[[dialog]]\nid = \"fin\"\ntitle = \"t\"\ntext = \"x\"\n"},
                 {"triggers/e.toml", trig("{ event = \"day_start\" }", "then = [{ ending = \"fin\" }]\n")}});
    EXPECT_EQ(warnings(ending).size(), 0u) << ending.to_text();
    const auto moment =
        checked({{"dialogs/end.toml",
                  "[[dialog]]\nid = \"fin\"\ntitle = \"t\"\ntext = \"x\"\n"
                  "[[dialog.choice]]\nid = \"ok\"\ntext = \"x\"\n"},
                 {"triggers/e.toml", trig("{ event = \"dialog_choice\", dialog = \"fin\", choice = \"ok\" }")}});
    EXPECT_EQ(warnings(moment), std::vector<std::string>{"dialog `fin` is never opened"});
}
