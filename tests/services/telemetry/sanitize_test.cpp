#include "services/telemetry/sanitize.hpp"

#include <gtest/gtest.h>

namespace {

using telemetry::sanitize::Paths;
using P = std::optional<std::filesystem::path>;

TEST(TelemetryScrub, FoldersBecomeTheirPlaceholders) {
    const struct {
        const char* name;
        P home, qm, saves;
        std::vector<std::string> saves_named;
        const char* in;
        const char* out;
    } cases[] = {
        {"inner folder first, ASCII case ignored",
         "/Users/Ann",
         {},
         "/Users/Ann/Library/saves",
         {},
         "open /users/ann/library/saves/x.mvsave failed",
         "open <saves>/x.mvsave failed"},
        {"both slash directions",
         "C:\\Users\\Ann\\",
         {},
         {},
         {},
         "c:/users/ann/a and C:\\USERS\\ANN\\b",
         "<home>/a and <home>\\b"},
        {"a root scrubs nothing", "/", {}, {}, {}, "/etc/x", "/etc/x"},
        {"each occurrence once, left to right", "/a", {}, {}, {}, "/a/a/a", "<home><home><home>"},
        {"nothing listed", {}, {}, {}, {}, "/home/ann", "/home/ann"},
        {"the source game's folder",
         {},
         "/mnt/games/Quelmarch",
         {},
         {},
         "read /mnt/games/quelmarch/x.ini",
         "read <qm>/x.ini"},
        {"non-ASCII capitals match only themselves",
         "/home/Ärger",
         {},
         {},
         {},
         "/home/ärger /home/Ärger",
         "/home/ärger <home>"},
        {"save names and their stems",
         {},
         {},
         {},
         {"quest.mvsave", "ab.c"},
         "quest.mvsave quest ab.c ab",
         "<save> <save> <save> ab"},
    };
    for (const auto& c : cases) {
        const Paths p = Paths::make(c.home, c.qm, c.saves, c.saves_named);
        EXPECT_EQ(p.clean(c.in), c.out) << c.name;
    }
}

TEST(TelemetryScrub, EntriesAreUniqueAndLongestFirst) {
    const Paths p =
        Paths::make(std::filesystem::path("C:\\Users\\Ann\\"), std::nullopt, std::filesystem::path("C:/Users/Ann"), {});
    ASSERT_EQ(p.entries().size(), 2u) << "the saves' text equals the home's: only <home> stays";
    EXPECT_EQ(p.entries()[0].path, "C:/Users/Ann");
    EXPECT_EQ(p.entries()[1].path, "C:\\Users\\Ann");
    EXPECT_EQ(p.entries()[0].placeholder, "<home>");
}

}  // namespace
