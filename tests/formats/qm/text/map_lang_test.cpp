#include "formats/qm/text/map_lang.hpp"

#include <gtest/gtest.h>

#include <string>

#include "formats/qm/qmm/scenario.hpp"

using qm::text::map_lang::MapLang;

namespace {
std::optional<MapLang> of(std::string a, std::string b = "") {
    std::string_view texts[] = {a, b};
    return qm::text::map_lang::of_texts(texts);
}
std::string rep(const char* s, int n) {
    std::string out;
    while (n--) out += s;
    return out;
}
}  // namespace

TEST(MapLang, Codes) {
    EXPECT_EQ(qm::text::map_lang::of_code(" EN "), MapLang::English);
    EXPECT_EQ(qm::text::map_lang::of_code("ru"), MapLang::Russian);
    for (const char* no : {"rus", "eng", "", "de"}) EXPECT_EQ(qm::text::map_lang::of_code(no), std::nullopt) << no;
}

TEST(MapLang, LetterCounts) {
    EXPECT_EQ(of(rep("ж", 19)), std::nullopt);
    EXPECT_EQ(of(rep("ж", 14), rep("a", 6)), MapLang::Russian);
    EXPECT_EQ(of(rep("ж", 13), rep("a", 7)), std::nullopt);
    EXPECT_EQ(of(rep("ж", 6), rep("a", 14)), MapLang::English);
    // Digits, punctuation and spaces never count; ё is Cyrillic, é Latin, Greek neither.
    EXPECT_EQ(of(rep("ё", 19) + "1234567890 ,.!?" + rep("λ", 30)), std::nullopt);
    EXPECT_EQ(of(rep("ё", 20)), MapLang::Russian);
    EXPECT_EQ(of(rep("é", 20) + rep("λ", 100)), MapLang::English);
}

TEST(MapLang, FileNames) {
    struct Case {
        const char* name;
        std::optional<MapLang> want;
    };
    const Case cases[] = {
        {"Rus_Island.qmm", MapLang::Russian},
        {"Island_RU.qmm", MapLang::Russian},
        {"en_Island.qmm", MapLang::English},
        {"Island_ENG.qmm", MapLang::English},
        {"ru_Island_en.qmm", MapLang::English},
        {"Island.qmm", std::nullopt},
        {"Island_ru2.qmm", std::nullopt},
        {"Isle.en.qmm", std::nullopt},
        {"en", MapLang::English},
    };
    for (const Case& c : cases) EXPECT_EQ(qm::text::map_lang::of_file_name(c.name), c.want) << c.name;
}

TEST(MapLang, Order) {
    using qm::text::map_lang::language_of;
    EXPECT_EQ(language_of(" EN ", MapLang::Russian, "x_ru.qmm"), MapLang::English);
    EXPECT_EQ(language_of("de", MapLang::Russian, "x_en.qmm"), MapLang::Russian);
    EXPECT_EQ(language_of(std::nullopt, std::nullopt, "x_en.qmm"), MapLang::English);
    EXPECT_EQ(language_of("", std::nullopt, "x.qmm"), std::nullopt);
}

TEST(MapLang, ScenarioTexts) {
    qm::qmm::Scenario map;
    map.texts = {"Остров", "Большой", "Кампания", rep("z", 50)};  // the fourth text never counts
    EXPECT_EQ(qm::text::map_lang::of_scenario(map), MapLang::Russian);
    map.texts = {"Isle", "", "", ""};
    qm::qmm::Event e;
    e.question = "Do you want to enter?";
    e.message = "Welcome";
    map.events.push_back(e);
    EXPECT_EQ(qm::text::map_lang::of_scenario(map), MapLang::English);
    map.events.clear();
    EXPECT_EQ(qm::text::map_lang::of_scenario(map), std::nullopt);
}
