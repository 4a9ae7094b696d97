#include "core/i18n/tr.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/i18n/ru_catalog.hpp"

using i18n::Lang;

namespace {
// Every test leaves the process-wide language as it found it.
struct LangGuard {
    ~LangGuard() {
        i18n::set_lang(Lang::English);
        i18n::OVERRIDE.slot() = std::nullopt;
    }
};
}  // namespace

TEST(Tr, EnglishNeverBuildsTheCatalog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
    EXPECT_EXIT(
        {
            bool same = i18n::tr_in(Lang::English, "Cancel") == "Cancel" && i18n::tr("Cancel") == "Cancel";
            std::exit(same && !i18n::ru_catalog::detail::BUILT ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Tr, RussianLooksUpAndFallsBack) {
    LangGuard g;
    EXPECT_EQ(i18n::tr_in(Lang::Russian, "Cancel"), "Отмена");
    EXPECT_EQ(i18n::tr_in(Lang::Russian, "not in the catalog"), "not in the catalog");
    i18n::set_lang(Lang::Russian);
    EXPECT_EQ(i18n::lang(), Lang::Russian);
    EXPECT_EQ(i18n::tr("Cancel"), "Отмена");
    // A view into the catalog, not a copy.
    EXPECT_EQ(i18n::tr("Cancel").data(), i18n::tr("Cancel").data());
}

TEST(Tr, OverrideHoldsOnItsThreadOnly) {
    LangGuard g;
    i18n::set_lang(Lang::Russian);
    i18n::OVERRIDE.slot() = Lang::English;
    EXPECT_EQ(i18n::tr("Cancel"), "Cancel");
    std::string_view other;
    std::thread([&] { other = i18n::tr("Cancel"); }).join();
    EXPECT_EQ(other, "Отмена");
    i18n::OVERRIDE.slot() = std::nullopt;
    EXPECT_EQ(i18n::tr("Cancel"), "Отмена");
}

TEST(Tr, LanguageCodes) {
    EXPECT_EQ(i18n::lang_from_code("en"), Lang::English);
    EXPECT_EQ(i18n::lang_from_code(" RU\t"), Lang::Russian);
    EXPECT_EQ(i18n::lang_from_code("En"), Lang::English);
    for (const char* bad : {"", "ru-RU", "eng", "r", "de", "e n"})
        EXPECT_EQ(i18n::lang_from_code(bad), std::nullopt) << bad;
}
