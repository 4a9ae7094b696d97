#include "formats/qm/text/english.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/text/text.hpp"
#include "support/temp_dir.hpp"
#include "core/text/utf8.hpp"

namespace fs = std::filesystem;
using qm::text::english::DataLanguage;
using qm::text::english::Dictionary;

namespace {

// Source-game form: Windows-1251 with CR LF line ends.
std::string cp1251(std::string_view utf8_lines) {
    std::string out;
    size_t i = 0;
    while (i < utf8_lines.size()) {
        char32_t c = ::text::next_utf8(utf8_lines, i);
        if (c == U'\n') {
            out += "\r\n";
            continue;
        }
        auto b = qm::text::cp1251_byte(c);
        EXPECT_TRUE(b) << "no Windows-1251 byte for U+" << std::hex << uint32_t(c);
        out += static_cast<char>(b.value_or(0x3F));
    }
    return out;
}

const char* const ENG_HEADER = "; English texts for Morvek, made by morvek-translate from the Russian file.\n\n";

// A stand-in for the built-in files, in their exact form.
std::map<std::string, std::string>& built_in() {
    static std::map<std::string, std::string> files;
    return files;
}
std::optional<std::string_view> fake_bundled(std::string_view name) {
    for (const auto& [n, bytes] : built_in())
        if (n == name) return std::string_view(bytes);
    return std::nullopt;
}

class English : public ::testing::Test {
protected:
    void SetUp() override {
        built_in() = {
            {"Eng_Units.ini",
             cp1251(std::string(ENG_HEADER) + "[Рыцарь]\nName=Knight\nDescript= A knight. \n[Лучник]\nName=Archer\n")},
            {"Eng_Artefacts.ini", cp1251(std::string(ENG_HEADER) + "[Меч]\nName=Sword\nDescript=\n")},
            {"Eng_Spells.ini", cp1251(std::string(ENG_HEADER) + "[Огонь]\nName=Fire\n")},
            {"Eng_Quelmarch.ini", cp1251(std::string(ENG_HEADER) + "[Options]\nSound=Sound\n")},
        };
        write("Rus_Units.ini", "[Рыцарь]\nName=Рыцарь\nDescript=Воин в латах.\n[Лучник]\nName=Лучник\nDescript=\n");
        write("Rus_Artefacts.ini", "[Меч]\nName=Меч\nDescript=  Острый.  \n");
        write("Rus_Spells.ini", "[Огонь]\nName=Огонь\n");
    }
    void write(const std::string& name, const std::string& utf8) {
        std::ofstream(dir_ / name, std::ios::binary) << cp1251(utf8);
    }
    void write_raw(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    morvek_test::TempDir tmp_{"english"};
    const fs::path& dir_ = tmp_.path();
};

}  // namespace

TEST(EnglishNames, PrefixesAndHeaders) {
    EXPECT_EQ(qm::text::english::data_file("Eng", "Rus_Spells.ini"), "Eng_Spells.ini");
    EXPECT_EQ(qm::text::english::data_file("Deu", "Noname.ini"), "Deu_Noname.ini");
    EXPECT_EQ(qm::text::english::units_prefix("Deu_Units.ini"), "Deu");
    EXPECT_EQ(qm::text::english::units_prefix("deu_UNITS.INI"), "deu");
    for (const char* no : {"rus_units.ini", "_Units.ini", "Units.ini", "Deu_Units.txt"})
        EXPECT_EQ(qm::text::english::units_prefix(no), std::nullopt) << no;
    EXPECT_EQ(qm::text::english::header_name("; Morvek translation: Deutsch"), "Deutsch");
    EXPECT_EQ(qm::text::english::header_name("\xEF\xBB\xBF\xEF\xBB\xBF  ; Morvek translation:  Español \t"), "Español");
    EXPECT_EQ(qm::text::english::header_name("; Morvek translation:"), std::nullopt);
    EXPECT_EQ(qm::text::english::header_name("; morvek translation: x"), std::nullopt);
    // The real table holds no English files yet.
    EXPECT_EQ(qm::text::english::bundled("Eng_Units.ini"), std::nullopt);
}

TEST_F(English, BuiltInFilesTranslateAnInstall) {
    auto d = Dictionary::load_prefix(dir_, "Eng", fake_bundled);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->texts);
    EXPECT_EQ(*d->texts->section("Options")->get("Sound"), "Sound");
    EXPECT_EQ(d->english(" Рыцарь "), "Knight");
    EXPECT_EQ(d->english("Воин в латах."), "A knight.");
    EXPECT_EQ(d->english("Острый."), "");     // an empty translation empties the text
    EXPECT_EQ(d->english(""), std::nullopt);  // an empty Russian value is never a key

    std::vector<qm::data::UnitDef> units(3);
    units[0].name = "Рыцарь", units[0].descript = "Воин в латах.";
    units[1].name = "Рыцарь", units[1].descript = "не переведено";
    units[2].name = "Лучник";
    std::vector<qm::data::ArtefactDef> items(1);
    items[0].name = "Меч", items[0].descript = "Острый.";
    std::vector<qm::data::SpellDef> spells(1);
    spells[0].name = "Огонь";
    d->apply(units, items, spells);
    EXPECT_EQ(units[0].name, "Knight");
    EXPECT_EQ(units[0].descript, "A knight.");
    EXPECT_EQ(units[1].name, "Knight");
    EXPECT_EQ(units[1].descript, "не переведено");
    EXPECT_EQ(units[2].name, "Archer");
    EXPECT_EQ(items[0].name, "Sword");
    EXPECT_EQ(items[0].descript, "");
    EXPECT_EQ(spells[0].name, "Fire");
}

TEST_F(English, TheInstallsOwnCopyWinsAndLaterEntriesReplace) {
    write("eNG_uNITS.ini", "[Рыцарь]\nName=Paladin\n[Лучник]\nName=Рыцарь\n");
    write("Rus_Spells.ini", "[Огонь]\nName=Рыцарь\n");  // the same Russian text again, in a later file
    auto d = Dictionary::load_prefix(dir_, "Eng", fake_bundled);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->english("Рыцарь"), "Fire");
    EXPECT_EQ(d->english("Лучник"), "Рыцарь");
    EXPECT_EQ(d->english("Воин в латах."), std::nullopt);  // the install's copy has no Descript
}

TEST_F(English, MismatchedSectionsSkipOnlyThatFile) {
    write("Rus_Units.ini", "[Рыцарь]\nName=Рыцарь\n[Лучник]\nName=Лучник\n[Маг]\nName=Маг\n");
    ::testing::internal::CaptureStderr();
    auto d = Dictionary::load_prefix(dir_, "Eng", fake_bundled);
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->english("Рыцарь"), std::nullopt);
    EXPECT_EQ(d->english("Меч"), "Sword");
    EXPECT_NE(log.find("english: Eng_Units.ini does not match Rus_Units.ini ("), std::string::npos) << log;
    EXPECT_NE(log.find(" Rus_Units.ini has 3); its texts are not used"), std::string::npos) << log;
}

TEST_F(English, NothingToTranslate) {
    built_in().clear();
    EXPECT_FALSE(Dictionary::load_prefix(dir_, "Eng", fake_bundled));
    EXPECT_FALSE(Dictionary::load_prefix(dir_, "Deu", fake_bundled));
}

TEST_F(English, DiscoverDataLanguages) {
    write("deu_units.ini", "; Morvek translation: Deutsch\n[x]\n");
    write_raw("Esp_Units.ini", "; Morvek translation: español\n");  // UTF-8
    write_raw("Fra_Units.ini", "\xEF\xBB\xBF; Morvek translation: Français\r\n");
    write("DEU_Units.ini", "; Morvek translation: Deutsch\n");
    write("Ita_Units.ini", "; Morvek translation:\n");
    write("rus_units.ini", "; Morvek translation: Русский\n");
    write("ENG_Units.ini", "; Morvek translation: English\n");
    write("_Units.ini", "; Morvek translation: none\n");
    write_raw("Big_Units.ini", std::string(1 << 20, 'x') + "\n; Morvek translation: too far\n");
    std::vector<DataLanguage> want = {{"DEU", "Deutsch"}, {"deu", "Deutsch"}, {"Esp", "español"}, {"Fra", "Français"}};
    EXPECT_EQ(qm::text::english::discover(dir_), want);
    EXPECT_TRUE(qm::text::english::discover(dir_ / "missing").empty());
}
