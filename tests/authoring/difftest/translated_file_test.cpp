#include "authoring/difftest/translated_file.hpp"

#include <gtest/gtest.h>

TEST(TranslatedFile, Names) {
    using difftest::is_translated_file;
    for (const char* yes : {"Остров_en.qmm", "Остров_pt-br.qmm", "maps/Остров_en.qmm", "Мир_01.qmm",
                            "Остров_abcdefghijklmnopqrstuvwxy01.qmm"})
        EXPECT_TRUE(is_translated_file(yes)) << yes;
    for (const char* no : {"Остров.qmm", "Остров_EN.qmm", "Island_en.qmm", "Остров_e.qmm", "map_01.qmm",
                           "Остров_abcdefghijklmnopqrstuvwxy012.qmm", "Остров_e n.qmm", "", "_en.qmm"})
        EXPECT_FALSE(is_translated_file(no)) << no;
}
