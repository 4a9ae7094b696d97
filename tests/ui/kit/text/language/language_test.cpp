#include "ui/kit/text/language/language.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/i18n/lang.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/text/language/kept_language.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"

namespace fs = std::filesystem;
using ui::language::Choice;

namespace {

// A saves folder of its own, no locale, no font, and no install languages.
class Language : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = morvek_test::make_temp_dir();
        saves_ = root_ / "saves";
        ::setenv("MORVEK_SAVE_DIR", saves_.c_str(), 1);
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(v);
        ui::qm_font::FONT.slot().reset();
        ui::language::set_install(root_ / "no install");
        ui::language::set(std::nullopt);
    }
    void TearDown() override {
        ::unsetenv("MORVEK_SAVE_DIR");
        ui::qm_font::FONT.slot().reset();
        ui::language::set_install(root_ / "no install");
        fs::remove_all(root_);
    }
    fs::path settings() const { return saves_ / "settings.json"; }
    void store(const std::string& code) {
        ui::language::Settings s;
        s.language = code;
        s.save();
    }
    // An install whose data holds German and Basque beside the English data.
    fs::path install() const {
        fs::path dir = root_ / "install";
        fs::create_directories(dir);
        morvek_test::write_file(dir / "Eng_Units.ini", "; Morvek translation: English\n");
        morvek_test::write_file(dir / "Deu_Units.ini", "; Morvek translation: Deutsch\n");
        morvek_test::write_file(dir / "Eus_Units.ini", "; Morvek translation: Euskara\n");
        return dir;
    }
    fs::path root_, saves_;
    // What SetUp and the tests change comes back after TearDown.
    morvek_test::EnvVar save_dir_{"MORVEK_SAVE_DIR"}, lc_all_{"LC_ALL"}, lc_messages_{"LC_MESSAGES"}, lang_env_{"LANG"};
    morvek_test::KeptLanguage language_;
};

}  // namespace

TEST_F(Language, TwoFixedChoicesAndCyclingBetweenThem) {
    EXPECT_EQ(ui::language::choices(), (std::vector<Choice>{{"Русский", std::nullopt}, {"English", "Eng"}}));
    EXPECT_EQ(i18n::lang(), i18n::Lang::Russian);
    ui::language::cycle();
    EXPECT_EQ(ui::language::data_prefix(), "Eng");
    EXPECT_EQ(i18n::lang(), i18n::Lang::English);
    EXPECT_EQ(ui::language::Settings::load().language, "en");
    ui::language::cycle();
    EXPECT_EQ(ui::language::data_prefix(), std::nullopt);
    EXPECT_EQ(ui::language::Settings::load().language, "ru");
    EXPECT_EQ(ui::language::current_label(), "Русский");
}

TEST_F(Language, InstallLanguagesFollowTheFixedOnes) {
    ui::language::set_install(install());
    EXPECT_EQ(
        ui::language::choices(),
        (std::vector<Choice>{{"Русский", std::nullopt}, {"English", "Eng"}, {"Deutsch", "Deu"}, {"Euskara", "Eus"}}));
    EXPECT_EQ(ui::language::choices_with({{"Fra", "Français"}}).back(), (Choice{"Français", "Fra"}));
    ui::language::choose(3);
    EXPECT_EQ(ui::language::data_prefix(), "Eus");
    EXPECT_EQ(ui::language::current_label(), "Euskara");
    EXPECT_EQ(ui::language::Settings::load().language, "Eus");
    ui::language::cycle();  // past the last choice: back to Russian
    EXPECT_EQ(ui::language::data_prefix(), std::nullopt);
}

TEST_F(Language, ANewInstallKeepsAnOfferedPrefixAndElseFallsBackToEnglish) {
    const fs::path dir = install();
    ui::language::set("DEU");
    ui::language::set_install(dir);
    EXPECT_EQ(ui::language::data_prefix(), "Deu");  // as the install writes it
    ui::language::set("Fra");
    ui::language::set_install(dir);
    EXPECT_EQ(ui::language::data_prefix(), "Eng");
    EXPECT_EQ(i18n::lang(), i18n::Lang::English);
    ui::language::set(std::nullopt);
    ui::language::set_install(dir);
    EXPECT_EQ(ui::language::data_prefix(), std::nullopt);
    EXPECT_FALSE(fs::exists(settings()));  // only a player's choice is stored
}

TEST_F(Language, OutOfRangeAndUnmatchedChoices) {
    ui::language::choose(2);
    EXPECT_EQ(ui::language::data_prefix(), std::nullopt);
    EXPECT_FALSE(fs::exists(settings()));
    ui::language::set("Fra");  // no install offers it yet
    EXPECT_EQ(ui::language::current_label(), "Fra");
    ui::language::cycle();
    EXPECT_EQ(ui::language::data_prefix(), "Eng");
}

TEST(LanguageCodes, CodesAndRussianSpeakingLocales) {
    EXPECT_EQ(ui::language::code_of(std::nullopt), "ru");
    EXPECT_EQ(ui::language::code_of("Eng"), "en");
    EXPECT_EQ(ui::language::code_of("ENG"), "en");
    EXPECT_EQ(ui::language::code_of("Deu"), "Deu");
    EXPECT_EQ(ui::language::code_of("ru"), "ru");  // a two-letter prefix stands as it is
    struct Case {
        std::optional<std::string> locale;
        bool russian;
    } cases[] = {
        {"ru_RU.UTF-8", true}, {" UK-ua ", true},      {"be", true},          {"kk@latin", true},
        {"kk.KOI8", true},     {"en_US.UTF-8", false}, {"rus", false},        {"r", false},
        {"", false},           {"C", false},           {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::language::russian_speaking(c.locale), c.russian) << c.locale.value_or("none");
}

TEST_F(Language, StartUpFromTheStoredCodeTheFontAndTheLocale) {
    struct Case {
        const char* stored;
        bool font;
        const char* locale;
        std::optional<std::string> prefix;
    } cases[] = {
        {"ru", false, "", std::nullopt},
        {" EN ", true, "ru_RU", "Eng"},
        {"Deu", false, "", "Deu"},  // the stored text itself
        {"", true, "uk_UA.UTF-8", std::nullopt},
        {"", false, "uk_UA.UTF-8", "Eng"},
        {"", true, "de_DE", "Eng"},
        {"", true, "", "Eng"},
    };
    for (const auto& c : cases) {
        store(c.stored);
        if (c.font) ui::qm_font::FONT.slot() = std::make_shared<const ui::qm_font::FontData>();
        else ui::qm_font::FONT.slot().reset();
        if (*c.locale) ::setenv("LANG", c.locale, 1);
        else ::unsetenv("LANG");
        ui::language::init();
        EXPECT_EQ(ui::language::data_prefix(), c.prefix) << "stored '" << c.stored << "' locale " << c.locale;
        EXPECT_EQ(i18n::lang(), c.prefix ? i18n::Lang::English : i18n::Lang::Russian) << c.stored;
        EXPECT_EQ(ui::language::Settings::load().language, c.stored);  // nothing saved
    }
    ::unsetenv("LANG");
    // A language only an install can offer: its code stands as the prefix
    // and the label until one is adopted, which keeps it or falls back to
    // English; the file keeps the choice.
    struct Later {
        const char* stored;
        std::optional<std::string> prefix;
        const char* label;
    };
    for (const Later& c : {Later{"Deu", "Deu", "Deutsch"}, Later{"xx", "Eng", "English"}}) {
        store(c.stored);
        ui::language::init();
        EXPECT_EQ(ui::language::data_prefix(), c.stored) << "before the install";
        EXPECT_EQ(ui::language::current_label(), c.stored) << "before the install";
        EXPECT_EQ(i18n::lang(), i18n::Lang::English) << c.stored;
        ui::language::set_install(install());
        EXPECT_EQ(ui::language::data_prefix(), c.prefix) << c.stored;
        EXPECT_EQ(ui::language::current_label(), c.label) << c.stored;
        EXPECT_EQ(ui::language::Settings::load().language, c.stored);
    }
}
