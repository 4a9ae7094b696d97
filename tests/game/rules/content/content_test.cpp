#include "game/rules/content/content.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/diag/quiet.hpp"
#include "formats/qm/data/global_options.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/text/text.hpp"
#include "game/rules/content/from_qm.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/fixture.hpp"

namespace rules::content {
namespace {

using test::item_ini;
using test::unit_ini;

TEST(Builtin, DemoRowsKeysAndSources) {
    Content c = Content::builtin();  // panics on any warning
    ASSERT_EQ(c.units.size(), 10u);
    ASSERT_EQ(c.items.size(), 15u);
    ASSERT_EQ(c.spells.size(), 5u);
    EXPECT_EQ(c.unit(9).name, "Bandit archer");
    EXPECT_EQ(c.item(15).name, "Silver candlestick");
    EXPECT_EQ(c.spell(4)->name, "Firebrand");
    EXPECT_EQ(c.unit_by_key("bandit_chief"), 10u);
    EXPECT_EQ(c.item_key(13), "heal_potion");
    EXPECT_EQ(c.sources(6), (std::vector<Source>{Source::Market, Source::Tribute}));
    EXPECT_EQ(c.sources(15), std::vector<Source>{Source::Loot});
    EXPECT_EQ(c.start_gold(HeroClass::Knight), 100);
    EXPECT_EQ(c.start_gold(HeroClass::Archmage), 120);
    EXPECT_EQ(c.start_gold(HeroClass::Ranger), 110);
    EXPECT_EQ(c.options.hero_expirience_modificator, 100);
    EXPECT_EQ(c.options.price_percent, 100);
    EXPECT_EQ(c.formation, (formation::Formation{true, 6}));
    EXPECT_EQ(c.experimental, ExperimentalRules{});
    // The spearman's promotion resolves to the swordsman.
    ASSERT_EQ(c.unit(4).upgrades.size(), 1u);
    EXPECT_EQ(c.unit(4).upgrades[0].target, 6u);
    EXPECT_EQ(c.unit(2).extra.at("StartSpells"), "1 4");

    Content ru = Content::builtin();
    use_russian_texts(ru);
    EXPECT_EQ(ru.unit(9).name, "Лиходей-стрелок");
    EXPECT_EQ(ru.item(15).name, "Серебряный подсвечник");
    EXPECT_EQ(ru.spell(4)->name, "Головня");
    EXPECT_EQ(ru.unit(1).descript, "Конный владетель в латах. Его люди меньше страдают от ударов и стрел.");
}

TEST(Content, LookupsKeysAndPanics) {
    Content c = test::content_of(unit_ini(5, "Five", "Hits=5") + unit_ini(7, "Seven", "Key=unit5"),
                                 item_ini(3, "Potion", "Cost=25") + item_ini(4, "Armor", "Cost=0") +
                                     item_ini(8, "Ring", "Sources=loot banana market") + item_ini(9, "Ring", "") +
                                     item_ini(10, "Item", "Cost=5"));
    // The table reader drops empty values; a row given one directly.
    c.items[c.item_index.at(9)].extra["Sources"] = "";
    // unit 5's own fallback key comes first in table order.
    EXPECT_EQ(c.unit_by_key("unit5"), 5u);
    EXPECT_EQ(c.unit_by_key("unit7"), std::nullopt);
    EXPECT_EQ(c.unit_key(5), "unit5");
    EXPECT_EQ(c.item_key(4), "item4");
    EXPECT_EQ(c.sources(8), (std::vector<Source>{Source::Loot, Source::Market}));
    EXPECT_TRUE(c.sources(9).empty());
    EXPECT_EQ(c.sources(3), (std::vector<Source>{Source::Market, Source::Loot, Source::Tribute}));
    EXPECT_TRUE(c.sources(4).empty());
    EXPECT_EQ(c.sources(10), std::vector<Source>{Source::Loot});
    EXPECT_EQ(c.try_unit(6), nullptr);
    EXPECT_EQ(c.try_item(6), nullptr);
    auto no_unit = diag::quiet([&] { return c.unit(6).global_index; });
    ASSERT_FALSE(no_unit.ok());
    EXPECT_EQ(no_unit.error().message(), "no unit 6");
    auto no_item = diag::quiet([&] { return c.sources(99); });
    ASSERT_FALSE(no_item.ok());
    EXPECT_EQ(no_item.error().message(), "no item 99");
    Content empty;
    EXPECT_EQ(empty.try_unit(1), nullptr);
    EXPECT_EQ(empty.spell(1), nullptr);
    EXPECT_EQ(empty.formation, (formation::Formation{true, 6}));
    EXPECT_EQ(empty.options, qm::data::GlobalOptions{});
}

TEST(Content, PackageRowsWinByIdAndDerivedContentsKeepTables) {
    Content base = Content::builtin();
    ExperimentalRules rules;
    rules.two_potions = true;
    base = base.with_experimental(rules);
    auto pkg = test::units_of(unit_ini(4, "Pike", "Hits=99") + unit_ini(200, "New", "Hits=1"));
    Content p = base.with_package(pkg, test::items_of(item_ini(300, "Ring", "")));
    EXPECT_EQ(p.units.size(), 12u);
    EXPECT_EQ(p.unit(4).name, "Pike");
    EXPECT_EQ(p.units[3].name, "Spearman");
    EXPECT_EQ(p.unit(5).name, "Archer");
    EXPECT_EQ(p.item(300).global_index, 300u);
    EXPECT_TRUE(p.experimental.two_potions);

    base.tactical_cost(1, 1);
    ASSERT_EQ(base.tactical.size(), 1u);
    Content clone = base.clone();
    EXPECT_EQ(clone.tactical.size(), 0u);
    Content f = base.with_formation({false, 4});
    EXPECT_EQ(f.tactical.size(), 0u);
    EXPECT_EQ(f.formation, (formation::Formation{false, 4}));
    EXPECT_EQ(f.units, base.units);
    EXPECT_EQ(f.unit_index, base.unit_index);
    EXPECT_EQ(f.experimental, base.experimental);
}

// An install record of the shape the loader gives, with a dictionary that
// maps texts it knows.
struct FakeDictionary {
    std::map<std::string, std::string> texts;
    static inline std::map<std::string, FakeDictionary> ON_DISK;

    static std::optional<FakeDictionary> load_prefix(const std::string& folder, const std::string& prefix) {
        auto it = ON_DISK.find(folder + "/" + prefix);
        if (it == ON_DISK.end()) return std::nullopt;
        return it->second;
    }
    void apply(std::vector<qm::data::UnitDef>& u, std::vector<qm::data::ArtefactDef>& i,
               std::vector<qm::data::SpellDef>& s) const {
        auto tr = [&](auto& t) {
            if (auto it = texts.find(std::string(std::string_view(t))); it != texts.end()) t = it->second;
        };
        for (auto& x : u) tr(x.name), tr(x.descript);
        for (auto& x : i) tr(x.name), tr(x.descript);
        for (auto& x : s) tr(x.name);
    }
};

struct FakeInstall {
    std::string folder = "/qm";
    std::vector<qm::data::UnitDef> units;
    std::vector<qm::data::ArtefactDef> artefacts;
    std::vector<qm::data::SpellDef> spells;
    qm::data::GlobalOptions options;
    std::optional<FakeDictionary> english;
    struct {
        bool six_columns = true;
    } play;
};

// Tables as the install stores them: cp1251 bytes and CR LF line ends.
std::string cp1251(std::string_view utf8) {
    std::string text = qm::text::encode_any(utf8), out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

FakeInstall synthetic_install() {
    FakeInstall qm;
    auto units = qm::text::ini::Ini::from_cp1251(
        cp1251(unit_ini(1, "Витязь", "Hits=70\nAttackBlow=24\nDescript=Латник") + unit_ini(2, "Маг", "Hits=40")));
    auto items = qm::text::ini::Ini::from_cp1251(cp1251(item_ini(1, "BlowWeapon", "d-AttackBlow=3")));
    auto spells = qm::text::ini::Ini::from_cp1251(cp1251("[1 x]\nName=Огонь\nType=Elemental\nCostGold=5\n"));
    auto u = qm::data::parse_units(units);
    auto i = qm::data::parse_artefacts(items);
    auto s = qm::data::parse_spells(spells);
    EXPECT_TRUE(u.warnings.empty() && i.warnings.empty() && s.warnings.empty());
    qm.units = u.value;
    qm.artefacts = i.value;
    qm.spells = s.value;
    qm.options.shot_weapon_range = 30;
    qm.english = FakeDictionary{{{"Витязь", "Knight"}, {"Огонь", "Fire"}}};
    return qm;
}

TEST(Content, FromInstallTranslatesAndRetitles) {
    FakeInstall qm = synthetic_install();
    Content c = Content::from_qm(qm);
    EXPECT_EQ(c.unit(1).name, "Витязь");
    EXPECT_EQ(c.unit(1).descript, "Латник");
    EXPECT_EQ(c.unit(1).attack_blow, 24);
    EXPECT_EQ(c.options.shot_weapon_range, 30);
    EXPECT_EQ(c.formation, (formation::Formation{true, 6}));
    qm.play.six_columns = false;
    EXPECT_EQ(Content::from_qm(qm).formation.columns, 4);

    EXPECT_EQ(Content::from_qm_in(qm, std::nullopt).unit(1).name, "Витязь");
    EXPECT_EQ(Content::from_qm_in(qm, "ENG").unit(1).name, "Knight");
    EXPECT_EQ(Content::from_qm_in(qm, "eng").spell(1)->name, "Fire");
    // A language without files still falls back to English.
    EXPECT_EQ(Content::from_qm_in(qm, "Ger").unit(1).name, "Knight");
    FakeDictionary::ON_DISK["/qm/Ger"] = FakeDictionary{{{"Маг", "Magier"}, {"Витязь", "Ritter"}}};
    Content ger = Content::from_qm_in(qm, "Ger");
    EXPECT_EQ(ger.unit(1).name, "Ritter");
    EXPECT_EQ(ger.unit(2).name, "Magier");

    // Retitling resets base rows to the install's own texts first; package
    // rows keep theirs.
    Content pkg = ger.with_package(test::units_of(unit_ini(50, "Маг", "")), {});
    Content eng = pkg.retitled(qm, std::string("eng"));
    EXPECT_EQ(eng.unit(1).name, "Knight");
    EXPECT_EQ(eng.unit(2).name, "Маг");
    EXPECT_EQ(eng.unit(50).name, "Маг");
    EXPECT_EQ(pkg.retitled(qm, std::nullopt).unit(1).name, "Витязь");
    FakeDictionary::ON_DISK.clear();
}

TEST(ContentRules, StartGoldParsing) {
    struct Case {
        const char* value;
        int32_t gold;
    } cases[] = {{"+120", 120}, {"-5", -5}, {"", 100}, {"abc", 100}, {"99999999999", 100}, {"+-5", 100}, {"0", 0}};
    for (const Case& k : cases) {
        Content c = test::content_of(unit_ini(1, "K", std::string("StartGold=") + k.value));
        EXPECT_EQ(c.start_gold(HeroClass::Knight), k.gold) << k.value;
    }
    EXPECT_EQ(test::content_of(unit_ini(1, "K", "")).start_gold(HeroClass::Ranger), 100);
}

TEST(ContentRules, ExperienceRows) {
    Content c = test::content_of(unit_ini(1, "A", "StartExpirience=40\nLevelMultipler=150") +
                                 unit_ini(2, "B", "StartExpirience=1\nLevelMultipler=100") +
                                 unit_ini(3, "C", "StartExpirience=1000000\nLevelMultipler=900") +
                                 unit_ini(4, "D", "StartExpirience=10\nLevelMultipler=-100"));
    int32_t row[] = {40, 60, 90, 135, 202, 304};
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(c.xp_to_next(1, level), row[level - 1]) << level;
    EXPECT_EQ(c.xp_to_next(1, 0), 40);
    EXPECT_EQ(c.xp_to_next(1, -7), 40);
    EXPECT_EQ(c.xp_to_next(2, 2000000000), 1);
    // Growth past every range saturates, however far the level.
    EXPECT_EQ(c.xp_to_next(3, 30), INT32_MAX);
    EXPECT_EQ(c.xp_to_next(3, INT32_MAX), INT32_MAX);
    EXPECT_EQ(c.xp_to_next(4, 2), -10);
    EXPECT_EQ(c.xp_to_next(4, 3), 10);
}

TEST(ContentRules, WagesAndMana) {
    struct Case {
        int cost;
        int64_t wage;
    } cases[] = {{40, 5},   {45, 6},   {50, 6},    {51, 13}, {100, 25}, {101, 38},
                 {150, 56}, {151, 76}, {240, 120}, {4, 0},   {12, 2},   {-30, 0}};
    std::string units;
    for (size_t i = 0; i < std::size(cases); ++i)
        units += unit_ini(static_cast<int>(i + 1), "U" + std::to_string(i), "Cost=" + std::to_string(cases[i].cost));
    Content c = test::content_of(units + unit_ini(50, "E", "Nature=Elemental"));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(c.wage(static_cast<uint32_t>(i + 1)), cases[i].wage) << cases[i].cost;
    EXPECT_EQ(c.wage_for(2, WageKind::Mercenary), 22);
    EXPECT_EQ(c.wage_for(2, WageKind::Recruit), 6);
    EXPECT_EQ(c.wage_for(777, WageKind::Leader), 0);
    EXPECT_EQ(c.wage_for(777, WageKind::Event), 0);
    EXPECT_TRUE(c.paid_in_mana(50));
    EXPECT_FALSE(c.paid_in_mana(1));
    c.options.cost_recrut_div = 0;
    EXPECT_EQ(c.wage(9), 120 * 2);  // divisor 4
}

TEST(ContentRules, TacticalCostCachesByLevel) {
    Content c =
        test::content_of(unit_ini(1, "Zero", "Hits=70\nAttackBlow=24\nCostMultipler=0") +
                         unit_ini(2, "Neg", "Hits=70\nAttackBlow=24\nInitiative=8\nManevres=1\nCostMultipler=-4") +
                         unit_ini(3, "Knight",
                                  "Hits=70\nAttackBlow=24\nDefenceBlow=10\nDefenceShot=8\n"
                                  "ProtectLife=10\nProtectDeath=10\nProtectElemental=10\n"
                                  "Initiative=8\nManevres=1"));
    EXPECT_EQ(c.tactical_cost(1, 1), 1u);
    EXPECT_EQ(c.tactical_cost(3, 1), 114u);
    EXPECT_EQ(c.tactical_cost(3, -3), 114u);
    EXPECT_EQ(c.tactical.find(3, 1), 114u);
    EXPECT_FALSE(c.tactical.find(3, -3));
    // -4 × strength / 100, mapped to 1 - q.
    int32_t s = experience::strength(units::Stats::of_level(c, 2, 1), 0, c.options.shot_weapon_range);
    ASSERT_GT(s, 50);
    EXPECT_EQ(c.tactical_cost(2, 1), static_cast<uint32_t>(1 + 4 * s / 100));
    EXPECT_EQ(c.tactical_cost(3, 5), c.tactical_cost(3, 5));
}

TEST(ContentRules, TacticalCostFromEightThreads) {
    Content c = Content::builtin();
    std::vector<uint32_t> expect;
    {
        Content fresh = Content::builtin();
        for (uint32_t u = 1; u <= 10; ++u)
            for (int level = 1; level <= 20; ++level) expect.push_back(fresh.tactical_cost(u, level));
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (size_t k = 0; k < expect.size(); ++k) {
                    size_t i = (k + static_cast<size_t>(t) * 37) % expect.size();
                    uint32_t u = static_cast<uint32_t>(i / 20 + 1);
                    int level = static_cast<int>(i % 20 + 1);
                    if (c.tactical_cost(u, level) != expect[i]) ++wrong;
                }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(c.tactical.size(), expect.size());
}

}  // namespace
}  // namespace rules::content

#include "core/i18n/lang.hpp"

namespace rules::content {
namespace {

TEST(Builtin, RussianUnderTheThreadOverride) {
    i18n::OVERRIDE.slot() = i18n::Lang::Russian;
    Content ru = Content::builtin();
    i18n::OVERRIDE.slot() = std::nullopt;
    EXPECT_EQ(ru.unit(9).name, "Лиходей-стрелок");
    EXPECT_EQ(ru.item(15).name, "Серебряный подсвечник");
    EXPECT_EQ(ru.spell(4)->name, "Головня");
    i18n::OVERRIDE.slot() = i18n::Lang::English;
    EXPECT_EQ(Content::builtin().unit(9).name, "Bandit archer");
    i18n::OVERRIDE.slot() = std::nullopt;
}

}  // namespace
}  // namespace rules::content
