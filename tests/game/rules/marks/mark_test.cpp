#include "game/rules/marks/mark.hpp"

#include <gtest/gtest.h>

#include <array>

#include "game/rules/content/experimental.hpp"
#include "game/rules/marks/date.hpp"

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
}

TEST(RunMark, JsonForms) {
    struct Case {
        const char* text;
        Level level;
    };
    for (const Case& c :
         {Case{R"({"level":"yellow","reason":"Honest"})", Level::Yellow},
          Case{R"({"level":"purple","reason":"Honest"})", Level::Yellow},
          Case{R"({"level":3,"reason":"Honest"})", Level::Yellow},
          Case{R"({"level":"Green","reason":"Honest"})", Level::Yellow},
          Case{R"({"level":{"a":[1]},"reason":"Honest"})", Level::Yellow},
          Case{R"({"level":"grey","reason":"Honest"})", Level::Grey}, Case{R"(["red",{"Cheat":""}])", Level::Red}}) {
        auto m = record::read<RunMark>(c.text);
        ASSERT_TRUE(m) << c.text << ": " << m.error().text();
        EXPECT_EQ(m->level, c.level) << c.text;
    }
    for (const char* bad :
         {R"({"level":"red","reason":"Bogus"})", R"({"level":"red","reason":{"Cheat":3}})",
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
         mark(Level::Fixes, Setting{"Battle AI strength"},
              {{"Sound", "off"}, {"Battle AI strength", "Maximum (Morvek)"}})},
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
    using R = rules::content::ExperimentalRules;
    auto with = [](std::initializer_list<bool R::*> on, std::uint32_t inherited = 0) {
        R r;
        for (auto f : on) r.*f = true;
        r.inherited = inherited;
        return r;
    };
    const std::vector<SettingPair> no_settings;
    const std::vector<SettingPair> max_ai{{MAX_AI_SETTING, MAX_AI_VALUE}};
    struct Case {
        bool cheats;
        R rules;
        const std::vector<SettingPair>* settings;
        RunMark out;
    };
    const Case cases[] = {
        {true, with({&R::six_cells}), &no_settings, mark(Level::Red, Cheat{""})},
        {false, with({&R::fast_ai, &R::keep_xp}), &no_settings, mark(Level::Fixes, Rule{"Faster AI"})},
        {false, with({&R::bless_once}, rules::content::INHERIT_BLESS_ONCE), &no_settings, mark(Level::Green, Honest{})},
        {false, with({&R::bless_once, &R::rear_service_flat}, rules::content::INHERIT_BLESS_ONCE), &no_settings,
         mark(Level::Fixes, Rule{"Rear Service always \u221230%"})},
        {false, with({&R::keep_xp, &R::undying_units}), &no_settings, mark(Level::Yellow, Rule{"Units don't die"})},
        {false, with({&R::keep_xp}), &max_ai, mark(Level::Fixes, Rule{"Experience kept on promotion"}, max_ai)},
        {false, with({}), &max_ai, mark(Level::Fixes, Setting{MAX_AI_SETTING}, max_ai)},
    };
    for (const auto& c : cases) {
        const auto on = rules_on(c.rules);
        std::optional<RunMark> m = RunMark{};
        apply_policy(m, PlayState{c.cheats, on, c.rules.inherited}, *c.settings);
        EXPECT_EQ(*m, c.out) << record::to_text(c.out);
        apply_policy(m, PlayState{c.cheats, on, c.rules.inherited}, *c.settings);  // following again changes nothing
        EXPECT_EQ(*m, c.out);
    }
    // Each switch alone gives its own title.
    const std::pair<bool R::*, const char*> alone[] = {
        {&R::simultaneous_bonuses, "All special bonuses simultaneously"},
        {&R::unlimited_items, "No item limits"},
        {&R::two_potions, "At most two potions per character"},
        {&R::six_cells, "Six equipment cells"},
        {&R::free_units, "Free units"},
        {&R::auto_promotion, "Automatic promotion"},
        {&R::undying_units, "Units don't die"},
        {&R::fast_ai, "Faster AI"},
        {&R::bless_once, "Bless once a turn"},
        {&R::undead_poison_immune, "Poison spares the Undead"},
        {&R::unlimited_spells, "No spell book limit"},
        {&R::merchant_item, "Merchant discount from an item"},
        {&R::rear_service_flat, "Rear Service always \u221230%"},
        {&R::building_store, "Store in your own buildings"},
        {&R::death_curse_counter, "Death curse on counter blows"},
        {&R::no_corpse_garrison, "No corpses in garrisons"},
        {&R::strict_initiative, "Strict initiative order"},
        {&R::arrange_new_units, "Arrange new units"},
        {&R::keep_xp, "Experience kept on promotion"},
    };
    for (std::size_t i = 0; i < RULE_COUNT; ++i) {
        const auto on = rules_on(with({alone[i].first}));
        std::optional<RunMark> m = RunMark{};
        apply_policy(m, PlayState{false, on, 0}, {});
        EXPECT_EQ(*m, mark(i < RULE_CHANGES ? Level::Yellow : Level::Fixes, Rule{alone[i].second})) << i;
        m = RunMark{};
        apply_policy(m, PlayState{false, on, 0x3f}, {});  // every inherited bit set
        const bool excused = i >= 8 && i <= 13;
        EXPECT_EQ(m->level, excused ? Level::Green : (i < RULE_CHANGES ? Level::Yellow : Level::Fixes)) << i;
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
