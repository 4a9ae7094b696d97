// The report, victory and defeat windows built from the game's records, in
// an English and a Russian interface, over a source-game text table of the
// install's form (cp1251, "#\" line breaks).
#include "ui/kit/controls/dialogs/dialog.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "core/i18n/lang.hpp"
#include "formats/qm/text/text.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/cycle_types.hpp"
#include "game/rules/playthrough/event.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/text/language/kept_language.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/text/language/language.hpp"

namespace ui::dialog {
namespace {

namespace fs = std::filesystem;
using rules::playthrough::BattleResult;
using rules::playthrough::DayReport;

void write_cp1251(const fs::path& p, std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = text::next_utf8(utf8, i);
        if (c == U'\n') out += "\r\n";
        else out += static_cast<char>(qm::text::cp1251_byte(c).value_or('?'));
    }
    std::ofstream(p, std::ios::binary) << out;
}

// The install's "Event" section, with markup characters where the source
// game has them; "ResourceFail", "VictoryMana" and "DefeatInfo" are missing.
constexpr std::string_view EVENT_TEXTS =
    "[Event]\n"
    "ResourceTitle=Отчёт о ресурсах\n"
    "ResourceReport=^Ваши *ресурсы|#\\на сегодня\n"
    "Resource0=Золото\nResource1=Мана\nResource2=Доход\nResource3=Расходы\n"
    "DefeatTitle=Поражение!\nDefeat=Вы @проиграли.\n"
    "VictoryTitle=Победа!\n"
    "Victory=Враг #NAME1 разбит!\n"
    "VictoryBuilding=Крепость #NAME2 взята.\n"
    "VictoryRuines=Руины #NAME2 разграблены.\n"
    "VictoryNoNameBuilding=Ничья крепость взята.\n"
    "VictoryNoNameRuines=Ничьи руины.\n"
    "NoNameArmy=Безымянная армия\n"
    "VictoryEmpty=Ничего.\n"
    "[Buttons]\nOk=Ладно\n";

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        write_cp1251(tmp_.path() / "Rus_Quelmarch.ini", EVENT_TEXTS);
        ui::language::set(std::nullopt);
        i18n::set_lang(i18n::Lang::English);
        chrome::set_install(tmp_.path());
    }
    void TearDown() override {
        chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
        i18n::set_lang(i18n::Lang::English);
    }
    static void russian() { i18n::set_lang(i18n::Lang::Russian); }
    morvek_test::TempDir tmp_{"dialogs"};
    // SetUp's language choice comes back after TearDown.
    morvek_test::KeptLanguage kept_language_;
};

rules::content::Content content() { return rules::content::Content::builtin(); }

TEST_F(Dialogs, TheShortageParagraphComparesTheFullSum) {
    struct Case {
        int32_t gold, income, wages;
        bool short_of;
    };
    const Case cases[] = {
        {100, 20, 120, false},
        {100, 20, 121, true},
        {0, 0, 0, false},
        // In 32 bits the sum would wrap below the wages.
        {INT32_MAX, 1, 0, false},
        {INT32_MIN, -1, INT32_MAX, true},
        {INT32_MAX, INT32_MAX, INT32_MAX, false},
    };
    const auto c = content();
    for (const Case& k : cases) {
        DayReport r;
        r.gold = k.gold;
        r.income = k.income;
        r.wages = k.wages;
        const Dialog d = Dialog::day_report(c, r);
        EXPECT_EQ(d.markup->find("do not cover the wages") != std::string::npos, k.short_of)
            << k.gold << " + " << k.income << " < " << k.wages;
    }
}

TEST_F(Dialogs, AReportWithEveryValueZeroHasNoRowsAndNoNote) {
    const Dialog d = Dialog::day_report(content(), DayReport{});
    EXPECT_TRUE(d.resources.empty());
    EXPECT_FALSE(d.note);
    EXPECT_TRUE(d.report);
    EXPECT_TRUE(d.chime);
    EXPECT_EQ(d.title, "Report on resources, income and expenses");
    EXPECT_EQ(*d.markup,
              "^The report shows your gold, the daily income of your castles and the wages paid to your army.");
}

TEST_F(Dialogs, ReportRowsSignsDesertersAndTheUnpaidNote) {
    const auto c = content();
    ASSERT_GE(c.units.size(), 2u);
    const uint32_t a = c.units[0].global_index, b = c.units[1].global_index;
    DayReport r;
    r.gold = 120;
    r.mana_total = -3;
    r.income = 30;
    r.wages = 40;
    r.mana_wages = 7;
    r.unpaid = 2;
    r.deserted = {a, b, a, 999999};
    const Dialog d = Dialog::day_report(c, r);
    ASSERT_EQ(d.resources.size(), 4u);
    EXPECT_EQ(d.resources[0], std::pair(Resource::Gold, std::string("Gold = 120")));
    EXPECT_EQ(d.resources[1], std::pair(Resource::Mana, std::string("Mana = -3")));
    EXPECT_EQ(d.resources[2], std::pair(Resource::Income, std::string("Income + 30")));
    EXPECT_EQ(d.resources[3], std::pair(Resource::Wages, std::string("Wages - 40")));
    // Repeats kept in list order; a unit the content lacks shows as "?".
    const std::string names = std::string(c.units[0].name) + ", " + std::string(c.units[1].name) + ", " +
                              std::string(c.units[0].name) + ", ?";
    EXPECT_NE(d.markup->find("\r\n^Mana today: - 7 paid to elementals."), std::string::npos);
    EXPECT_NE(d.markup->find("\r\n^Left the army unpaid: " + names + "."), std::string::npos) << *d.markup;
    EXPECT_EQ(d.note, "2 unpaid units refuse to fight until they are paid.");
}

TEST_F(Dialogs, ARussianInterfaceTakesTheSourceTextsStrippedOfMarkup) {
    russian();
    DayReport r;
    r.gold = 5;
    r.wages = 9;
    const Dialog d = Dialog::day_report(content(), r);
    EXPECT_EQ(d.title, "Отчёт о ресурсах");
    // "#\" is a markup line break; "^", "*" and "|" are gone; the missing
    // "ResourceFail" comes from the program's own translation.
    EXPECT_EQ(*d.markup, "^Ваши ресурсы\r\nна сегодня\r\n\r\n^@Вашего золота и дохода не хватает на жалованье.");
    EXPECT_EQ(d.resources[0].second, "Золото = 5");
    EXPECT_EQ(d.resources[1].second, "Расходы - 9");
    EXPECT_EQ(resource_word(4), "Опыт");
    EXPECT_EQ(caption_text_in("Buttons", "Ok", "OK"), "Ладно");
}

TEST_F(Dialogs, AnEnglishInterfaceAlwaysTakesTheFallbacks) {
    EXPECT_EQ(caption_text("ResourceTitle", "Report on resources, income and expenses"),
              "Report on resources, income and expenses");
    EXPECT_EQ(resource_word(3), "Wages");
    EXPECT_EQ(caption_text_in("Buttons", "Ok", "OK"), "OK");
}

TEST_F(Dialogs, DefeatTextsAndFlags) {
    for (bool can_load : {false, true}) {
        const Dialog d = Dialog::defeat_window(can_load);
        EXPECT_EQ(d.title, "Defeat in battle!");
        EXPECT_EQ(*d.markup,
                  "^Your enemy proved stronger than your army, and you lost this battle.\r\n\r\n^@You let your hero "
                  "perish, and the game on this scenario cannot go on.");
        EXPECT_TRUE(d.defeat && d.chime);
        EXPECT_EQ(d.can_load, can_load);
        EXPECT_FALSE(d.picture);  // the install has no "Stnd-1.ugs"
    }
    russian();
    EXPECT_EQ(*Dialog::defeat_window(true).markup,
              "^Вы проиграли.\r\n\r\n^@Вы позволили герою погибнуть, и игра по этому сценарию не может продолжаться.");
}

BattleResult won(rules::playthrough::FoeName foe, int32_t gold = 0, int32_t mana = 0,
                 std::vector<uint32_t> items = {}) {
    BattleResult r;
    r.outcome = rules::playthrough::WonNothing{};
    r.foe = std::move(foe);
    r.gold = gold;
    r.mana = mana;
    r.items = std::move(items);
    return r;
}

TEST_F(Dialogs, VictoryTextsByTheFoe) {
    using rules::playthrough::FoeArmy;
    using rules::playthrough::FoeBuilding;
    struct Case {
        rules::playthrough::FoeName foe;
        std::string english, russian;
    };
    const Case cases[] = {
        {FoeBuilding{"   ", false}, "You have taken a fortress that had no owner. Now you will put it in order!",
         "Ничья крепость взята."},
        {FoeBuilding{"", true},
         "You have plundered abandoned ruins. Now people can pass these grim walls without fear!", "Ничьи руины."},
        // Outer spaces stay; a placeholder inside the name is not expanded again.
        {FoeBuilding{" Кром ", false}, "You have taken the fortress that belonged to  Кром .",
         "Крепость  Кром  взята."},
        {FoeBuilding{"#NAME2", true}, "You have plundered the ruins where #NAME2 ruled.", "Руины #NAME2 разграблены."},
        {FoeArmy{"Orcs*"}, "The battle is over, and your enemy, Orcs, is beaten!", "Враг Orcs разбит!"},
        {FoeArmy{" \t"}, "The battle is over, and your enemy, Unknown army, is beaten!",
         "Враг Безымянная армия разбит!"},
        {std::monostate{}, "The battle is over, and your enemy, Unknown army, is beaten!",
         "Враг Безымянная армия разбит!"},
    };
    for (bool ru : {false, true}) {
        i18n::set_lang(ru ? i18n::Lang::Russian : i18n::Lang::English);
        for (const Case& c : cases) {
            const std::optional<Dialog> d = Dialog::victory(won(c.foe, 10));
            ASSERT_TRUE(d);
            EXPECT_EQ(*d->markup, "^*" + (ru ? c.russian : c.english)) << ru;
            EXPECT_EQ(d->title, ru ? "Победа!" : "Victory over the enemy!");
        }
    }
}

TEST_F(Dialogs, VictorySpoilsRowsAndParagraphs) {
    const rules::playthrough::FoeName foe = rules::playthrough::FoeArmy{"Orcs"};
    const std::string head = "^*The battle is over, and your enemy, Orcs, is beaten!";
    {
        const Dialog d = *Dialog::victory(won(foe, 0, 5));
        EXPECT_EQ(*d.markup, head + "\r\n\r\n^|Grateful for your mercy, the surrendered troops pray for you.");
        ASSERT_EQ(d.resources.size(), 1u);
        EXPECT_EQ(d.resources[0], std::pair(Resource::Mana, std::string("Mana + 5")));
    }
    {
        const Dialog d = *Dialog::victory(won(foe, 0, 0));
        EXPECT_EQ(*d.markup, head + "\r\n\r\n^This battle brought you nothing but new battle experience.");
        EXPECT_TRUE(d.resources.empty());
    }
    {
        const Dialog d = *Dialog::victory(won(foe, 40, 0, {7, 3, 7}), 2);
        EXPECT_EQ(*d.markup, head);
        EXPECT_EQ(d.resources, (std::vector{std::pair(Resource::Gold, std::string("Gold + 40"))}));
        EXPECT_EQ(d.items_received, (std::vector<uint32_t>{7, 3, 7}));
        EXPECT_EQ(d.note, "2 items were left behind: the pack is full.");
        EXPECT_TRUE(d.chime);
    }
}

TEST_F(Dialogs, OnlyAWonBattleGivesAVictory) {
    BattleResult r = won(rules::playthrough::FoeArmy{"Orcs"});
    r.outcome = rules::playthrough::WonCaptured{3};
    EXPECT_TRUE(Dialog::victory(r));
    r.outcome = rules::playthrough::Lost{};
    EXPECT_FALSE(Dialog::victory(r));
    r.outcome = rules::playthrough::Unfinished{1};
    EXPECT_FALSE(Dialog::victory(r));
}

TEST(DialogText, StrippingAndOnePassReplacing) {
    EXPECT_EQ(strip_markup("^a@b|c*d#e"), "abcd#e");
    EXPECT_EQ(replace_all("#N and #N", "#N", "#N#N"), "#N#N and #N#N");
    EXPECT_EQ(replace_all("abc", "", "x"), "abc");
    std::string m = "^x";
    victory_markup(m, "|", "a^b");
    EXPECT_EQ(m, "^x\r\n\r\n^|ab");
    const Dialog d = Dialog::create("Hello");
    EXPECT_EQ(d.title, "Hello");
    Dialog plain;
    plain.title = "Hello";
    EXPECT_EQ(d, plain);
}

}  // namespace
}  // namespace ui::dialog
