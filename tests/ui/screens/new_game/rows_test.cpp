// The scenario list as the picker builds it each frame: campaign chains,
// facts and marks, the show and language filters, the four orders, the base
// game's folder and the one-shot pick.
#include "ui/screens/new_game/rows.hpp"

#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"

namespace {

using ui::ScenarioEntry;
using namespace ui::new_game;
using rules::marks::Level;

ScenarioEntry row_entry(std::string name, uint32_t width, uint8_t kind = 0, std::string next = {},
                        std::string campaign = {}, uint8_t lang = ui::LANG_UNKNOWN, std::string title = {}) {
    qm::qmm::Scenario s;
    s.header.width = width;
    s.header.height = 8;
    s.header.scenario_kind = kind;
    s.texts = {title.empty() ? name + " title" : title, "About " + name, campaign, next};
    return ui::entry_of(std::move(name), "/maps/x.qmm", std::move(s), lang);
}

std::vector<std::string> names(const std::vector<ScenarioEntry>& e, const std::vector<size_t>& idx) {
    std::vector<std::string> out;
    for (size_t i : idx) out.push_back(e[i].map_name);
    return out;
}

std::vector<std::string> row_names(const std::vector<ScenarioEntry>& e, const Visible& v) {
    std::vector<std::string> out;
    for (const Row& r : v.rows) out.push_back(r.folder ? "[base]" : e[r.group.index].map_name);
    return out;
}

rules::marks::Record mark(Level l) {
    rules::marks::Record r;
    r.mark.level = l;
    return r;
}

TEST(ScenarioRows, CampaignChainsFollowNextMapsOnce) {
    // A loop back to the start, a capitalised extension, a duplicate name
    // (the first in list order wins) and an orphan later chapter.
    const std::vector<ScenarioEntry> e = {row_entry("Start", 40, 1, " Middle.QMM ", "Saga"),
                                          row_entry("middle", 50, 2, "end.qMm"),
                                          row_entry("End", 60, 2, "start"),
                                          row_entry("end", 70, 2, ""),
                                          row_entry("Orphan", 30, 2, ""),
                                          row_entry("Alone", 20, 0)};
    const auto rows = group_entries(e);
    ASSERT_EQ(rows.size(), 2u) << "later chapters start no row";
    EXPECT_EQ(names(e, rows[0].chapters), (std::vector<std::string>{"Start", "middle", "End"}));
    EXPECT_TRUE(rows[1].chapters.empty());
    EXPECT_EQ(e[rows[1].index].map_name, "Alone");
}

TEST(ScenarioRows, ChaptersAreListedUnlessTheCampaignIsNamedAsItsTitle) {
    const std::vector<ScenarioEntry> e = {row_entry("A", 1, 1, "B", "Saga", 2, "Saga"), row_entry("B", 1, 2),
                                          row_entry("C", 1, 1, "B", "Saga", 2, "First map")};
    const auto rows = group_entries(e);
    EXPECT_TRUE(listed_chapters(e, rows[0]).empty());
    EXPECT_EQ(listed_chapters(e, rows[1]).size(), 2u);
}

TEST(ScenarioRows, FactsOfCampaignsAndSingles) {
    std::vector<ScenarioEntry> e = {row_entry("a1", 40, 1, "a2", "  Saga  "), row_entry("a2", 50, 2, "a3"),
                                    row_entry("a3", 60, 2), row_entry("single", 10, 0, "", "", ui::LANG_EN, "   ")};
    e[0].lang = ui::LANG_UNKNOWN;
    e[1].lang = ui::LANG_RU;
    Marks m;
    m.completed["none"] = {"A3"};
    m.completed["mod1"] = {"single"};
    m.favourites = {"SINGLE"};
    const auto rows = group_entries(e);
    // Marks: green, red, green gives red; one unmarked chapter gives none.
    m.records.maps = {{"a1", mark(Level::Green)}, {"a2", mark(Level::Red)}, {"a3", mark(Level::Green)}};
    Facts f = facts_of(e, rows[0], m, std::nullopt);
    ASSERT_TRUE(f.mark);
    EXPECT_EQ(f.mark->mark.level, Level::Red);
    EXPECT_TRUE(f.campaign);
    EXPECT_TRUE(f.completed) << "a campaign is completed by its last map";
    EXPECT_EQ(f.title, "Saga");
    EXPECT_EQ(f.lang, ui::LANG_RU) << "the first chapter with a language";
    EXPECT_EQ(f.width, 40u);
    m.records.maps.erase("a2");
    EXPECT_FALSE(facts_of(e, rows[0], m, std::nullopt).mark);
    const Facts s = facts_of(e, rows[1], m, std::nullopt);
    EXPECT_EQ(s.title, "single") << "a blank title shows the file name";
    EXPECT_TRUE(s.favourite);
    EXPECT_FALSE(s.completed);
    EXPECT_TRUE(facts_of(e, rows[1], m, "mod1").completed);
    EXPECT_FALSE(facts_of(e, rows[1], m, "mod2").completed) << "no list for the mod";
}

TEST(ScenarioRows, FiltersByShowAndLanguage) {
    Facts campaign_ru, single_en, unknown_own;
    campaign_ru.campaign = true, campaign_ru.lang = ui::LANG_RU, campaign_ru.completed = true;
    single_en.lang = ui::LANG_EN, single_en.favourite = true;
    unknown_own.own = true;
    struct Case {
        int64_t show, lang;
        bool c, s, u;
    };
    for (const Case k : {Case{0, 0, true, true, true}, Case{1, 0, true, false, false}, Case{2, 0, false, true, true},
                         Case{3, 0, false, false, true}, Case{4, 0, true, true, false}, Case{5, 0, true, false, false},
                         Case{6, 0, false, true, true}, Case{7, 0, false, true, false}, Case{9, 0, false, true, false},
                         Case{0, 1, true, false, true}, Case{0, 2, false, true, true}}) {
        EXPECT_EQ(keeps(k.show, k.lang, campaign_ru), k.c) << k.show << "/" << k.lang;
        EXPECT_EQ(keeps(k.show, k.lang, single_en), k.s) << k.show << "/" << k.lang;
        EXPECT_EQ(keeps(k.show, k.lang, unknown_own), k.u) << k.show << "/" << k.lang;
    }
    Marks m;
    m.show = 9, m.order = -1;
    EXPECT_EQ(show_choice(m), 0);
    EXPECT_EQ(order_choice(m), 0);
    EXPECT_EQ(lang_choice(m, true), 1) << "absent: the interface's language";
    EXPECT_EQ(lang_choice(m, false), 2);
    m.lang = 0;
    EXPECT_EQ(lang_choice(m, false), 0);
}

TEST(ScenarioRows, TheFourOrdersAreStable) {
    const std::vector<ScenarioEntry> e = {row_entry("wide", 90),
                                          row_entry("c1", 70, 1, "c2", "Zeta"),
                                          row_entry("c2", 10, 2),
                                          row_entry("narrow", 20),
                                          row_entry("twin", 20, 0, "", "", 2, "alpha"),
                                          row_entry("Tutorial_1", 99),
                                          row_entry("b1", 30, 1, "", "Beta")};
    Marks m;
    ListChoices ch;
    ch.tutorial = " tutorial ";
    using V = std::vector<std::string>;
    ch.order = 0;
    EXPECT_EQ(row_names(e, build_list(e, m, ch)), (V{"Tutorial_1", "narrow", "twin", "b1", "c1", "wide"}));
    ch.order = 1;
    EXPECT_EQ(row_names(e, build_list(e, m, ch)), (V{"narrow", "twin", "wide", "Tutorial_1", "b1", "c1"}))
        << "singles by width first, the tutorial's key does not count there";
    ch.order = 2;
    EXPECT_EQ(row_names(e, build_list(e, m, ch)), (V{"Tutorial_1", "wide", "narrow", "twin", "b1", "c1"}));
    ch.order = 3;
    EXPECT_EQ(row_names(e, build_list(e, m, ch)), (V{"twin", "b1", "narrow", "Tutorial_1", "wide", "c1"}));
    ch.tutorial.clear();
    ch.order = 0;
    EXPECT_EQ(row_names(e, build_list(e, m, ch)), (V{"narrow", "twin", "b1", "c1", "wide", "Tutorial_1"}))
        << "without a tutorial name the base order is by width only";
}

TEST(ScenarioRows, BaseGameMapsGoIntoTheFolder) {
    std::vector<ScenarioEntry> e = {row_entry("mine", 10), row_entry("base", 20), row_entry("k1", 30, 1, "k2", "Mixed"),
                                    row_entry("k2", 40, 2)};
    e[1].base_beside_mod = true;
    e[2].base_beside_mod = true;  // k2 lacks the flag: the campaign stays in the main part
    Marks m;
    ListChoices ch;
    Visible closed = build_list(e, m, ch);
    EXPECT_EQ(row_names(e, closed), (std::vector<std::string>{"mine", "k1", "[base]"}));
    EXPECT_EQ(closed.main_rows, 2u);
    ch.base_open = true;
    EXPECT_EQ(row_names(e, build_list(e, m, ch)), (std::vector<std::string>{"mine", "k1", "[base]", "base"}));
}

TEST(ScenarioRows, APickPrefersTheExactName) {
    const std::vector<ScenarioEntry> e = {row_entry("map2", 10), row_entry("Map", 20),
                                          row_entry("c1", 30, 1, "deep", "C"), row_entry("deep", 40, 2)};
    const Visible v = build_list(e, {}, {});
    EXPECT_EQ(pick_row(e, v, "MAP"), 1u);
    EXPECT_EQ(pick_row(e, v, "ma"), 0u) << "else the first row that begins so";
    EXPECT_EQ(pick_row(e, v, "deep"), 2u) << "a chapter selects its campaign";
    EXPECT_FALSE(pick_row(e, v, "nothing"));
}

TEST(ScenarioRows, ListedIgnoresUnicodeCase) {
    EXPECT_TRUE(listed({"ПОХОД", "x"}, "поход"));
    EXPECT_FALSE(listed({}, "x"));
    EXPECT_EQ(list_key("Tutorial2", 50, "tutorial"), 0u);
    EXPECT_EQ(list_key("Other", 50, "tutorial"), 50u);
    EXPECT_EQ(list_key("Other", 50, "   "), 50u);
}

TEST(ScenarioRows, OwnMapsComeFromTheTable) {
    const std::vector<ScenarioEntry> e = {row_entry("Made Up One", 10), row_entry("fan", 20)};
    OWN_MAPS.slot() = {"made up one"};
    ListChoices ch;
    ch.show = 3;
    EXPECT_EQ(row_names(e, build_list(e, {}, ch)), (std::vector<std::string>{"Made Up One"}));
    ch.show = 4;
    EXPECT_EQ(row_names(e, build_list(e, {}, ch)), (std::vector<std::string>{"fan"}));
    OWN_MAPS.slot() = own_map_table();
    EXPECT_TRUE(OWN_MAPS.slot().empty()) << "no names until they are supplied";
}

}  // namespace
