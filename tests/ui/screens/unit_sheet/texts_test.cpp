// The unit card's texts and the shared refusal, potion and level texts, in
// English and, through a small cp1251 text file of the install, in Russian
// with fallbacks for the keys it lacks.
#include "ui/kit/controls/unit_sheet/sheet.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "core/i18n/lang.hpp"
#include "formats/qm/text/text.hpp"
#include "game/rules/content/content.hpp"
#include "support/temp_dir.hpp"
#include "core/text/utf8.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/screens/items_view/gains.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "game/rules/items/texts.hpp"
#include <functional>

namespace {

namespace fs = std::filesystem;
using qm::data::Bonus;
using qm::data::Stat;
using rules::units::Stats;
using ui::unit_sheet::Sheet;
using ui::unit_sheet::StatLine;

constexpr uint32_t UNIT = 40;

rules::content::Content content_with_unit() {
    rules::content::Content c;
    qm::data::UnitDef u;
    u.global_index = UNIT;
    u.name = "Pikeman";
    u.hits = 20;
    u.attack_blow = 5;
    u.defence_blow = 5;
    u.defence_shot = 3;
    u.initiative = 4;
    u.manevres = 1;
    c.units.push_back(u);
    c.reindex();
    return c;
}

struct Fixture {
    rules::content::Content content = content_with_unit();
    Stats level = Stats::of_level(content, UNIT, 1);
    Stats shown = level;
    Stats base = level;
    Sheet sheet() const {
        return Sheet{.label = "Pikeman", .stats = shown, .base = base, .unit = UNIT, .level = 1, .hp = shown.max_hp()};
    }
};

const StatLine* find(const std::vector<StatLine>& lines, std::string_view label) {
    for (const StatLine& l : lines)
        if (l.label == label) return &l;
    return nullptr;
}

void write_cp1251(const fs::path& p, std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = text::next_utf8(utf8, i);
        out += c == U'\n' ? std::string("\r\n") : std::string(1, char(qm::text::cp1251_byte(c).value_or('?')));
    }
    std::ofstream(p, std::ios::binary) << out;
}

TEST(StatLines, TheNineteenRowsInTheirOrderAndLabels) {
    Fixture f;
    f.shown[Stat::AttackShot] = 2;
    f.shown[Stat::ProtectLife] = 10;
    f.shown[Stat::ProtectDeath] = 20;
    f.shown[Stat::ProtectElemental] = 30;
    f.shown[Stat::Regen] = 5;
    f.shown[Stat::Vampirizm] = 7;
    Sheet s = f.sheet();
    s.bleeding = 3;
    s.wage = 12;
    std::vector<std::string> labels;
    for (const StatLine& l : ui::unit_sheet::stat_lines(f.content, s)) labels.push_back(l.label + "=" + l.value);
    EXPECT_EQ(labels, (std::vector<std::string>{"Hits=20", "Melee attack=5", "Melee defence=5", "Ranged attack=2",
                                                "Ranged defence=3", "Life magic protection=10%",
                                                "Elemental magic protection=30%", "Death magic protection=20%",
                                                "Regeneration=5%", "Bleeding=3%", "Vampirism=7%", "Initiative=4",
                                                "Actions=1", "Daily wage=12"}));
}

TEST(StatLines, ValuesAndColoursOfTheWorkedCases) {
    using ui::unit_sheet::CREAM;
    using ui::unit_sheet::LOWERED;
    using ui::unit_sheet::RAISED;
    struct Case {
        const char* what;
        std::function<void(Fixture&, Sheet&)> set;
        std::string label, value;
        ui::shell::Color color;
    };
    const Case cases[] = {
        {"full health above the type's level",
         [](Fixture& f, Sheet&) {
             f.shown[Stat::Hits] = 25;
             f.base = f.shown;
         },
         "Hits", "25", RAISED},
        {"a lowered maximum", [](Fixture& f, Sheet&) { f.shown[Stat::Hits] = 15; }, "Hits", "15", LOWERED},
        {"wounded", [](Fixture&, Sheet& s) { s.hp = 12; }, "Hits", "12", LOWERED},
        {"dead shows 0", [](Fixture&, Sheet& s) { s.hp = -4; }, "Hits", "0", LOWERED},
        {"own building 5 + 2",
         [](Fixture& f, Sheet& s) {
             f.shown[Stat::DefenceBlow] = 7;
             s.defence_bonus = 2;
         },
         "Melee defence", "5 + 2", CREAM},
        {"the second row adds its ranged bonus",
         [](Fixture& f, Sheet& s) {
             f.shown[Stat::DefenceShot] = 5;
             s.defence_bonus = 2;
             s.second_row = true;
         },
         "Ranged defence", "3 + 7", CREAM},
        {"raised defence", [](Fixture& f, Sheet&) { f.shown[Stat::DefenceBlow] = 9; }, "Melee defence", "9", RAISED},
        {"all protections 50 make one line",
         [](Fixture& f, Sheet&) {
             f.shown[Stat::ProtectLife] = f.shown[Stat::ProtectDeath] = f.shown[Stat::ProtectElemental] = 50;
         },
         "Immunity to magic", "50%", RAISED},
        {"poison", [](Fixture& f, Sheet&) { f.shown[Stat::Regen] = -15; }, "Poison", "-15%", LOWERED},
        {"blood loss", [](Fixture& f, Sheet&) { f.shown[Stat::Vampirizm] = -20; }, "Blood loss", "20%", LOWERED},
        {"the magnitude of INT_MIN", [](Fixture& f, Sheet&) { f.shown[Stat::Vampirizm] = INT_MIN; }, "Blood loss",
         "2147483648%", LOWERED},
        {"negative initiative shows 0", [](Fixture& f, Sheet&) { f.shown[Stat::Initiative] = -3; }, "Initiative", "0",
         LOWERED},
    };
    for (const Case& c : cases) {
        Fixture f;
        Sheet s = f.sheet();
        s.hp = INT_MAX;
        c.set(f, s);
        if (s.hp == INT_MAX) s.hp = f.shown.max_hp();
        const auto lines = ui::unit_sheet::stat_lines(f.content, s);
        const StatLine* l = find(lines, c.label);
        ASSERT_NE(l, nullptr) << c.what;
        EXPECT_EQ(l->value, c.value) << c.what;
        EXPECT_EQ(l->color, c.color) << c.what;
    }
    Fixture f;
    f.shown[Stat::ProtectLife] = f.shown[Stat::ProtectElemental] = 50;
    f.shown[Stat::ProtectDeath] = 40;
    const auto lines = ui::unit_sheet::stat_lines(f.content, f.sheet());
    EXPECT_EQ(find(lines, "Immunity to magic"), nullptr) << "50, 50, 40 give three lines";
    EXPECT_NE(find(lines, "Death magic protection"), nullptr);
}

TEST(StatLines, CastersShowTheirStrikeHealAndEffects) {
    struct Case {
        uint8_t school, direction;
        int32_t power;
        std::optional<std::string> strike, heal;
    };
    const Case cases[] = {
        {1, 0, 9, "Magic strike (Elemental)", "+4"},         {0, 3, 9, "Magic strike (Life)", "+9"},
        {2, 0, 9, "Magic strike (Death)", std::nullopt},     {0, 2, 9, std::nullopt, "+9"},
        {1, 1, 9, "Magic strike (Elemental)", std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.shown.school = c.school;
        f.shown.direction = c.direction;
        f.shown[Stat::MagicPower] = c.power;
        Sheet s = f.sheet();
        s.power = c.power;
        const auto lines = ui::unit_sheet::stat_lines(f.content, s);
        const StatLine* strike = nullptr;
        for (const StatLine& l : lines)
            if (l.label.starts_with("Magic strike")) strike = &l;
        const StatLine* heal = find(lines, "Heals (+ hits)");
        EXPECT_EQ(strike ? std::optional(strike->label) : std::nullopt, c.strike) << int(c.school) << int(c.direction);
        if (strike) {
            EXPECT_EQ(strike->value, "-9");
        }
        EXPECT_EQ(heal ? std::optional(heal->value) : std::nullopt, c.heal) << int(c.school) << int(c.direction);
    }
}

TEST(BuffLines, SignedValuesAndTheirKeys) {
    std::vector<StatLine> out;
    ui::unit_sheet::buff_lines(out, {3, -2, 0, 1}, true);
    ui::unit_sheet::buff_lines(out, {0, 0, -4, 0}, false);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].label + " " + out[0].value, "Adds to attack/defence +3/-2");
    EXPECT_EQ(out[1].label + " " + out[1].value, "Hastens (+ actions) +1");
    EXPECT_EQ(out[2].label + " " + out[2].value, "Lowers initiative -4");
}

TEST(Traits, HeroBonusesAndStatesInOrder) {
    Fixture f;
    f.base.abilities = {Bonus(Bonus::Counterblow), Bonus::other("Sparkle")};
    Sheet s = f.sheet();
    s.hero_class = 0;
    s.hp = 0;
    s.second_row = true;
    s.defence_bonus = 2;
    const auto t = ui::unit_sheet::traits_of(s);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].icon, "HeroBonus1");
    EXPECT_EQ(t[0].text, "The army of this hero takes 10% less damage from enemy attacks (magic excepted).");
    EXPECT_EQ(t[1].icon, "Bonus20");
    EXPECT_EQ(t[1].text, "Counterblow: strikes back when struck");
    EXPECT_EQ(t[2].icon, "Bonus1") << "an unknown bonus";
    EXPECT_EQ(t[3].icon, "Bonus-Ressurrect") << "dead: no second-row or building trait";
    s.hp = 5;
    s.hero_class = 3;
    f.base.abilities.clear();
    const auto alive = ui::unit_sheet::traits_of(s);
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(alive[0].icon, "Bonus-2Row");
    EXPECT_EQ(alive[1].icon, "Bonus-InCastle");
    s.unpaid = true;
    const auto unpaid = ui::unit_sheet::traits_of(s);
    ASSERT_EQ(unpaid.size(), 1u);
    EXPECT_EQ(unpaid[0].icon, "Bonus-NoPayment");
    EXPECT_EQ(unpaid[0].text, "");
}

TEST(BonusTexts, TheTwentyOneDescriptionsAndTheRestByName) {
    const auto known = Bonus::known();
    for (size_t i = 0; i < known.size(); ++i) {
        const std::string d = ui::unit_sheet::bonus_english(known[i]);
        if (i < 21) {
            EXPECT_NE(d, rules::items::bonus_name(known[i])) << i;
        } else {
            EXPECT_EQ(d, rules::items::bonus_name(known[i])) << i;
        }
    }
    EXPECT_EQ(ui::unit_sheet::bonus_english(Bonus(Bonus::SpearDefense)),
              "Long weapon: triple melee defence on the first turn of a battle");
    EXPECT_EQ(ui::unit_sheet::bonus_english(Bonus(Bonus::FlankStrike)),
              "Flank strike: double attack through an empty cell");
    EXPECT_EQ(ui::unit_sheet::bonus_title(Bonus::other("Odd")), rules::items::bonus_name(Bonus::other("Odd")));
}

TEST(HeroClasses, TheContentsClassesBecomeTheCardsClasses) {
    using rules::content::HeroClass;
    EXPECT_EQ(ui::unit_sheet::card_class(HeroClass::Knight), 0);
    EXPECT_EQ(ui::unit_sheet::card_class(HeroClass::Archmage), 1);
    EXPECT_EQ(ui::unit_sheet::card_class(HeroClass::Ranger), 2);
    EXPECT_EQ(ui::unit_sheet::card_class(std::nullopt), 3);
    EXPECT_EQ(ui::unit_sheet::card_class(rules::content::hero_class_of_unit(2)), 1);
}

TEST(SharedTexts, RefusalsPotionsAndLevelGains) {
    using K = rules::town::ServiceError::Kind;
    const char* const texts[15] = {"Not offered here.",
                                   "You cannot afford it.",
                                   "Not wounded.",
                                   "Alive and well.",
                                   "Your army is full.",
                                   "The garrison is full.",
                                   "The hero stays with his army.",
                                   "A named hero stays with the army.",
                                   "A fallen unit cannot be left in a garrison!",
                                   "Unpaid: 35 gold to take back.",
                                   "Already in your book.",
                                   "Your spell book is full.",
                                   "Nobody there.",
                                   "The pack is full.",
                                   "No such item."};
    for (uint32_t k = 0; k < 15; ++k) EXPECT_EQ(ui::building_view::service_error(K(k), 35), texts[k]) << k;
    EXPECT_EQ(ui::building_view::service_error(K(99), 35), "Not offered here.");

    rules::content::Content c = rules::content::Content::builtin();
    ASSERT_GE(c.items.size(), 2u);
    const auto line = ui::items_view::potion_status(c, {c.items[0].global_index, 999999, c.items[1].global_index});
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].first,
              "Until the next battle: " + std::string(c.items[0].name) + ", ?, " + std::string(c.items[1].name));
    EXPECT_TRUE(ui::items_view::potion_status(c, {}).empty());

    EXPECT_FALSE(ui::items_view::bottom_row_rects({0, 0, 800, 600}, false)) << "off an upright phone";
}

TEST(SpellLabels, TheThirtySevenKeysAndAnyOther) {
    const std::pair<const char*, const char*> some[] = {{"SHit", "Hits"},
                                                        {"cMounth", "month"},
                                                        {"cLessAtHour", "less than an hour"},
                                                        {"LifeLost", "Drains life"},
                                                        {"SProtectAllMagic", "Magic immunity"},
                                                        {"OnlyForDeathMages", "death mages only"},
                                                        {"RemainedTimeOfEffectAll", "Unknown"},
                                                        {"NotForUse", "dark forces only"}};
    for (const auto& [k, v] : some) EXPECT_EQ(ui::spell_badges::label(k), v) << k;
    EXPECT_EQ(ui::spell_badges::label("cMonth"), "?") << "the source game's spelling only";
    EXPECT_EQ(ui::spell_badges::label(""), "?");
}

class RussianTexts : public ::testing::Test {
protected:
    void SetUp() override {
        write_cp1251(tmp_.path() / "Rus_Quelmarch.ini",
                     "[Skills]\nSHit=Жизни\nSAttackBlow=Удар\nSProtectAllMagic=Защита от всей магии\n"
                     "[Time]\ncMounth=мес.\n[Army]\nBonus20=Ответный удар - бьёт в ответ\nHint3=Мёртв\n"
                     "[NewHero]\nBonus2=Архимаг\n");
        ui::chrome::set_install(tmp_.path());
        i18n::set_lang(i18n::Lang::Russian);
    }
    void TearDown() override {
        i18n::set_lang(i18n::Lang::English);
        ui::chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    }
    morvek_test::TempDir tmp_{"unit-texts"};
};

TEST_F(RussianTexts, TheInstallsTextsWinAndTheCatalogFillsIn) {
    Fixture f;
    Sheet s = f.sheet();
    s.hero_class = 1;
    s.hp = 0;
    f.base.abilities = {Bonus(Bonus::Counterblow), Bonus(Bonus::Garrison)};
    const auto lines = ui::unit_sheet::stat_lines(f.content, s);
    EXPECT_EQ(lines[0].label, "Жизни");
    EXPECT_EQ(lines[1].label, "Удар");
    EXPECT_EQ(lines[2].label, "Защита") << "a key the install lacks: the catalog's text";
    const auto traits = ui::unit_sheet::traits_of(s);
    ASSERT_EQ(traits.size(), 4u);
    EXPECT_EQ(traits[0].text, "Архимаг");
    EXPECT_EQ(traits[1].text, "Ответный удар - бьёт в ответ");
    EXPECT_EQ(traits[2].text, "Гарнизон: двойная сила в замке или крепости");
    EXPECT_EQ(traits[3].text, "Мёртв");
    EXPECT_EQ(ui::unit_sheet::bonus_title(Bonus(Bonus::Counterblow)), "Ответный удар");
    EXPECT_EQ(ui::spell_badges::label("cMounth"), "мес.");
    EXPECT_EQ(ui::spell_badges::label("SProtectAllMagic"), "Защита от всей магии");
    EXPECT_EQ(ui::spell_badges::label("cDay"), "день");
    EXPECT_EQ(ui::building_view::service_error(rules::town::ServiceError::Kind::Unpaid, 35),
              "Не оплачено: 35 золота, чтобы забрать.");
}

}  // namespace
