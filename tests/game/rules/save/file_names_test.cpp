#include "game/rules/save/file_names.hpp"

#include <gtest/gtest.h>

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
    for (const Case& c : cases) EXPECT_EQ(rules::save::numbered_name(c.name, c.n), c.want) << c.name;
}
