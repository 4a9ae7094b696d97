#include "transfer/transfer.hpp"

#include <gtest/gtest.h>

#include "translate/job.hpp"

TEST(NumberedName, Copies) {
    struct Case {
        const char* name;
        uint32_t n;
        const char* want;
    };
    const Case cases[] = {
        {"game.mvsave", 2, "game (2).mvsave"},
        {"notes", 3, "notes (3)"},
        {"a.tar.gz", 2, "a.tar (2).gz"},
        {"saves/old/game.mvsave", 1, "saves/old/game.mvsave"},
        {"saves/old/game.mvsave", 2, "game (2).mvsave"},
        {".profile", 2, ".profile (2)"},
        {"dir/", 4, "dir (4)"},
        {"..", 2, " (2)"},
        {"bad\xff.sav", 2, "bad\xEF\xBF\xBD (2).sav"},
    };
    for (const Case& c : cases) EXPECT_EQ(transfer::numbered_name(c.name, c.n), c.want) << c.name;
}

TEST(TranslatedFile, Names) {
    using translate::job::is_translated_file;
    for (const char* yes : {"Остров_en.qmm", "Остров_pt-br.qmm", "maps/Остров_en.qmm", "Мир_01.qmm",
                            "Остров_abcdefghijklmnopqrstuvwxy01.qmm"})
        EXPECT_TRUE(is_translated_file(yes)) << yes;
    for (const char* no : {"Остров.qmm", "Остров_EN.qmm", "Island_en.qmm", "Остров_e.qmm", "map_01.qmm",
                           "Остров_abcdefghijklmnopqrstuvwxy012.qmm", "Остров_e n.qmm", "", "_en.qmm"})
        EXPECT_FALSE(is_translated_file(no)) << no;
}
