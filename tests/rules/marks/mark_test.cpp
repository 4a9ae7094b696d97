#include "rules/marks/mark.hpp"

#include <gtest/gtest.h>

#include <array>

#include "rules/marks/date.hpp"

using namespace rules::marks;

namespace {
RunMark mark(Level l, Reason r, std::vector<SettingPair> s = {}) { return RunMark{l, std::move(r), std::move(s)}; }
}  // namespace

TEST(RunMark, WorsensOnlyAndKeepsTheEarlierReasonOnATie) {
    RunMark m;
    EXPECT_FALSE(m.worsen(Level::Green, Rule{"x"}));
    EXPECT_TRUE(m.worsen(Level::Fixes, Rule{"first"}));
    EXPECT_FALSE(m.worsen(Level::Fixes, Rule{"second"}));
    EXPECT_FALSE(m.worsen(Level::Green, Honest{}));
    EXPECT_EQ(m, mark(Level::Fixes, Rule{"first"}));

    m.note_setting("a", "1");
    m.note_setting("b", "2");
    m.note_setting("a", "3");  // keeps its place
    EXPECT_EQ(m.settings, (std::vector<SettingPair>{{"a", "3"}, {"b", "2"}}));

    RunMark fixes = mark(Level::Fixes, Rule{"f"}, {{"a", "1"}});
    fixes.absorb(mark(Level::Yellow, Rule{"y"}, {{"a", "9"}, {"c", "4"}}));
    EXPECT_EQ(fixes, mark(Level::Yellow, Rule{"y"}, {{"a", "1"}, {"c", "4"}}));
    RunMark yellow = mark(Level::Yellow, Rule{"y"});
    yellow.absorb(mark(Level::Fixes, Rule{"f"}, {{"n", "v"}}));
    EXPECT_EQ(yellow, mark(Level::Yellow, Rule{"y"}, {{"n", "v"}}));

    std::optional<RunMark> none;
    carry_over(none, mark(Level::Green, Honest{}, {{"s", "1"}}));
    EXPECT_EQ(none, mark(Level::Green, Unknown{}, {{"s", "1"}}));
}

TEST(RunMark, JsonForms) {
    struct Case {
        const char* text;
        Level level;
    };
    for (const Case& c : {Case{R"({"level":"yellow","reason":"Honest"})", Level::Yellow},
                          Case{R"({"level":"purple","reason":"Honest"})", Level::Yellow},
                          Case{R"({"level":3,"reason":"Honest"})", Level::Yellow},
                          Case{R"({"level":"Green","reason":"Honest"})", Level::Yellow},
                          Case{R"({"level":{"a":[1]},"reason":"Honest"})", Level::Yellow},
                          Case{R"({"level":"grey","reason":"Honest"})", Level::Grey},
                          Case{R"(["red",{"Cheat":""}])", Level::Red}}) {
        auto m = record::read<RunMark>(c.text);
        ASSERT_TRUE(m) << c.text << ": " << m.error().text();
        EXPECT_EQ(m->level, c.level) << c.text;
    }
    for (const char* bad : {R"({"level":"red","reason":"Bogus"})", R"({"level":"red","reason":{"Cheat":3}})",
                            R"({"level":"red","reason":"honest"})", R"({"level":"red"})",
                            R"({"level":"red","reason":"Honest","reason":"Honest"})", R"({"level":"red","reason":"Cheat"})"})
        EXPECT_FALSE(record::read<RunMark>(bad)) << bad;

    auto m = record::read<RunMark>(R"({"level":"fixes","reason":{"Setting":"S"},"extra":1})");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->settings.empty());
    EXPECT_EQ(record::to_text(*m), R"({"level":"fixes","reason":{"Setting":"S"}})");
    m->note_setting("Battle AI strength", "Maximum (Morvek)");
    EXPECT_EQ(record::to_text(*m),
              R"J({"level":"fixes","reason":{"Setting":"S"},"settings":[["Battle AI strength","Maximum (Morvek)"]]})J");
    EXPECT_EQ(record::read<RunMark>(record::to_text(*m)).value(), *m);
    EXPECT_EQ(record::to_text(mark(Level::Green, Unknown{})), R"({"level":"green","reason":"Unknown"})");
}

TEST(RunMark, RegradeTable) {
    const std::vector<SettingPair> none;
    struct Case {
        RunMark in;
        RunMark out;
    };
    const Case cases[] = {
        {mark(Level::Grey, Rule{"r"}, {{"Battle AI strength", "Expert"}}),
         mark(Level::Green, Honest{}, {{"Battle AI strength", "Expert"}})},
        {mark(Level::Grey, Rule{"r"}, {{"Sound", "off"}, {"Battle AI strength", "Maximum (Morvek)"}}),
         mark(Level::Fixes, Setting{"Battle AI strength"}, {{"Sound", "off"}, {"Battle AI strength", "Maximum (Morvek)"}})},
        {mark(Level::Grey, Rule{"r"}, {{"Experience on promotion", "lost"}}),
         mark(Level::Fixes, Setting{"Experience on promotion"}, {{"Experience on promotion", "lost"}})},
        {mark(Level::Grey, Rule{"r"}, {{"Sound", "off"}}), mark(Level::Fixes, Rule{"r"}, {{"Sound", "off"}})},
        {mark(Level::Grey, Setting{"Battle AI strength"}), mark(Level::Fixes, Setting{"Battle AI strength"})},
        {mark(Level::Grey, Setting{"Keep formation after battle"}), mark(Level::Green, Honest{})},
        {mark(Level::Grey, Setting{"Sound"}), mark(Level::Fixes, Setting{"Sound"})},
        {mark(Level::Grey, Unknown{}), mark(Level::Green, Unknown{})},
        {mark(Level::Grey, Honest{}), mark(Level::Fixes, Honest{})},
        {mark(Level::Grey, Cheat{""}), mark(Level::Fixes, Cheat{""})},
        {mark(Level::Red, Cheat{""}, {{"Sound", "off"}}), mark(Level::Red, Cheat{""}, {{"Sound", "off"}})},
    };
    for (const auto& c : cases) EXPECT_EQ(regrade(c.in), c.out) << record::to_text(c.in);
}

TEST(RunMark, GradingPolicy) {
    auto rules = [](std::initializer_list<std::size_t> on) {
        std::array<bool, RULE_COUNT> a{};
        for (auto i : on) a[i] = true;
        return a;
    };
    const std::vector<SettingPair> no_settings;
    const std::vector<SettingPair> max_ai{{MAX_AI_SETTING, MAX_AI_VALUE}};
    struct Case {
        bool cheats;
        std::array<bool, RULE_COUNT> on;
        std::uint32_t inherited;
        const std::vector<SettingPair>* settings;
        RunMark out;
    };
    const Case cases[] = {
        {true, rules({3}), 0, &no_settings, mark(Level::Red, Cheat{""})},                         // six_cells
        {false, rules({7, 18}), 0, &no_settings, mark(Level::Fixes, Rule{"Faster AI"})},          // fast_ai, keep_xp
        {false, rules({8}), 1, &no_settings, mark(Level::Green, Honest{})},                       // inherited bless_once
        {false, rules({8, 12}), 1, &no_settings, mark(Level::Fixes, Rule{"Rear Service always \u221230%"})},
        {false, rules({18, 6}), 0, &no_settings, mark(Level::Yellow, Rule{"Units don't die"})},
        {false, rules({}), 0, &max_ai, mark(Level::Fixes, Setting{MAX_AI_SETTING}, max_ai)},
    };
    for (const auto& c : cases) {
        std::optional<RunMark> m = RunMark{};
        apply_policy(m, PlayState{c.cheats, c.on, c.inherited}, *c.settings);
        EXPECT_EQ(*m, c.out) << record::to_text(c.out);
        apply_policy(m, PlayState{c.cheats, c.on, c.inherited}, *c.settings);  // following again changes nothing
        EXPECT_EQ(*m, c.out);
    }
    std::optional<RunMark> none;
    apply_policy(none, PlayState{}, {});
    EXPECT_EQ(none, mark(Level::Green, Unknown{}));
}

TEST(MarkDates, CivilAndToday) {
    EXPECT_EQ(civil(0), (CivilDate{1970, 1, 1}));
    EXPECT_EQ(civil(11017), (CivilDate{2000, 3, 1}));
    EXPECT_EQ(civil(-1), (CivilDate{1969, 12, 31}));
    EXPECT_EQ(civil(-719468), (CivilDate{0, 3, 1}));
    EXPECT_EQ(civil(19722), (CivilDate{2023, 12, 31}));
    EXPECT_EQ(date_text(-5), "1970-01-01");
    EXPECT_EQ(date_text(951782400), "2000-02-29");
    EXPECT_EQ(today().size(), 10u);
}
