#include "ui/kit/controls/game_texts/texts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/diag/quiet.hpp"
#include "core/i18n/lang.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/controls/unit_sheet/bonus_labels.hpp"
#include "ui/kit/text/language/language.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using qm::data::Bonus;

namespace {

void write_cp1251(const fs::path& p, std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = text::next_utf8(utf8, i);
        if (c == U'\n') out += "\r\n";
        else out += static_cast<char>(qm::text::cp1251_byte(c).value_or('?'));
    }
    std::ofstream(p, std::ios::binary) << out;
}

class Chrome : public ::testing::Test {
protected:
    void SetUp() override {
        write_cp1251(dir_ / "Rus_Quelmarch.ini",
                     "[Options]\nSound=Звук#\\\nEmpty=\n[Army]\nBonus1=Защита от копий\nBonus52=Дар судьбы\n"
                     "[Hero]\nпервая строка\nвторая строка\nKey=a#\\b#\\\nOdd=a#b\\c\n");
        ui::language::set(std::nullopt);
    }
    void TearDown() override {
        ui::chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
        ui::chrome::OPTION_OVERRIDES.with_borrow_mut([](auto& o) { o.clear(); });
        ui::language::set(std::nullopt);
        i18n::set_lang(i18n::Lang::English);
    }
    morvek_test::TempDir tmp_{"chrome"};
    const fs::path& dir_ = tmp_.path();
};

}  // namespace

TEST_F(Chrome, BeforeAnInstallOnlyOverridesAnswer) {
    ui::chrome::OPTION_OVERRIDES.with_borrow_mut([](auto& o) { o = {{"Sound", "first"}, {"Sound", "second"}}; });
    EXPECT_EQ(ui::game_texts::ui_text("Options", "Sound"), "first");
    EXPECT_EQ(ui::game_texts::ui_text("Army", "Bonus1"), std::nullopt);
    EXPECT_EQ(ui::game_texts::option_text("Sound"), std::nullopt);
    EXPECT_EQ(ui::game_texts::section_line("Hero", 0), std::nullopt);
    EXPECT_FALSE(ui::game_texts::texts_ready());
}

TEST_F(Chrome, TextsOfTheInstall) {
    ui::chrome::set_install(dir_);
    EXPECT_TRUE(ui::game_texts::texts_ready());
    EXPECT_EQ(ui::game_texts::ui_text("Hero", "Key"), "a\nb\n");
    EXPECT_EQ(ui::game_texts::ui_text("Hero", "Odd"), "a#b\\c");
    EXPECT_EQ(ui::game_texts::ui_text("Options", "Sound"), "Звук\n");
    EXPECT_EQ(ui::game_texts::option_text("Sound"), "Звук#\\");
    EXPECT_EQ(ui::game_texts::ui_text("Options", "Empty"), std::nullopt);
    EXPECT_EQ(ui::game_texts::ui_text("Nowhere", "Key"), std::nullopt);
    EXPECT_EQ(ui::game_texts::section_line("Hero", 1), "вторая строка");
    EXPECT_EQ(ui::game_texts::section_line("Hero", 2), std::nullopt);
}

TEST_F(Chrome, AMissingFileIsRememberedForTheRecord) {
    fs::remove(dir_ / "Rus_Quelmarch.ini");
    ui::chrome::set_install(dir_);
    EXPECT_FALSE(ui::game_texts::texts_ready());
    write_cp1251(dir_ / "Rus_Quelmarch.ini", "[Army]\nBonus1=x\n");
    EXPECT_FALSE(ui::game_texts::texts_ready());
    EXPECT_EQ(ui::game_texts::ui_text("Army", "Bonus1"), std::nullopt);
    ui::chrome::set_install(dir_);  // a new record reads again
    EXPECT_EQ(ui::game_texts::ui_text("Army", "Bonus1"), "x");
}

TEST_F(Chrome, EnglishDataComesFirstForAnotherLanguage) {
    write_cp1251(dir_ / "Eng_Quelmarch.ini", "[Army]\nBonus1=Spear defence#\\\n");
    ui::chrome::set_install(dir_);
    ui::language::set("Eng");
    EXPECT_EQ(ui::game_texts::ui_text("Army", "Bonus1"), "Spear defence\n");
    EXPECT_EQ(ui::game_texts::ui_text("Army", "Bonus52"), "Дар судьбы");  // not translated: the Russian text
    ui::language::set(std::nullopt);
    EXPECT_EQ(ui::game_texts::ui_text("Army", "Bonus1"), "Защита от копий");
}

TEST_F(Chrome, BonusLabels) {
    ui::chrome::set_install(dir_);
    std::vector<Bonus> bonuses = {Bonus(Bonus::SpearDefense), Bonus(Bonus::HorseAtack), Bonus(Bonus::FateGift),
                                  Bonus::other("Bonus1")};
    auto labels = ui::unit_sheet::bonus_labels(bonuses);
    ASSERT_EQ(labels.size(), 4u);
    const std::array<float, 4> colour = {0.60784316f, 1.0f, 0.60784316f, 1.0f};
    EXPECT_EQ(labels[0], (ui::unit_sheet::BonusLabel{"Bonus1", "Защита от копий", colour}));
    EXPECT_EQ(labels[1], (ui::unit_sheet::BonusLabel{"Bonus2", "Быстрая атака: +1 действие в первый ход боя",
                                                     colour}));  // no entry: the description, translated
    EXPECT_EQ(labels[2], (ui::unit_sheet::BonusLabel{"Bonus52", "Дар судьбы", colour}));
    EXPECT_EQ(labels[3], (ui::unit_sheet::BonusLabel{"Bonus1", "Bonus1", colour}));  // Other never asks the texts
    EXPECT_TRUE(ui::unit_sheet::bonus_labels({}).empty());
}

TEST_F(Chrome, ReentryIsAViolatedInvariant) {
    ui::chrome::set_install(dir_);
    auto r = diag::quiet(
        [] { ui::chrome::CHROME.with_borrow_mut([](auto&) { (void)ui::game_texts::ui_text("Army", "Bonus1"); }); });
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message().find("already borrowed"), std::string::npos) << r.error().message();
}
