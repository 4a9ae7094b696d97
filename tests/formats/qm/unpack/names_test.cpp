// Formats, member names, the game folder inside an archive, and the byte
// counter: the decisions made before anything is read or written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "formats/qm/install/tree.hpp"
#include "formats/qm/unpack/reader.hpp"
#include "formats/qm/unpack/unpack.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qm::unpack;
using Parts = std::vector<std::string>;

TEST(UnpackFormat, ByExtension) {
    EXPECT_EQ(format_of("a/Game.zip"), Format::Zip);
    EXPECT_EQ(format_of("Game.ZIP"), Format::Zip);
    EXPECT_EQ(format_of("Game.7Z"), Format::SevenZ);
    EXPECT_EQ(format_of("x.tar.7z"), Format::SevenZ);
    EXPECT_EQ(format_of("Game.tar"), std::nullopt);
    EXPECT_EQ(format_of("zip"), std::nullopt);
    EXPECT_EQ(format_of(".zip"), std::nullopt);
    EXPECT_EQ(format_of(fs::path("bad.\xff"
                                 "zip")),
              std::nullopt);
}

TEST(UnpackFormat, ByFirstBytesWhenTheNameTellsNothing) {
    testtree::TempDir dir;
    struct Case {
        std::string bytes;
        std::string name;
        std::optional<Format> want;
    } cases[] = {
        {std::string("\x37\x7A\xBC\xAF\x27\x1C\0\x04", 8), "download", Format::SevenZ},
        {"PK\x03\x04!", "download", Format::Zip},
        {"PK\x03", "download", std::nullopt},
        {std::string("\x37\x7A\xBC\xAF\x27", 5), "download", std::nullopt},
        {"plain text", "download", std::nullopt},
        {"plain text", "named.zip", Format::Zip},
    };
    for (const auto& c : cases) {
        testtree::write(dir / "f", c.bytes);
        int fd = ::open((dir / "f").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ::lseek(fd, 2, SEEK_SET);
        EXPECT_EQ(format_for(fd, c.name), c.want) << c.name << " " << c.bytes.size();
        if (c.name == "download") {
            EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0);  // left at its start
        }
        ::close(fd);
    }
}

TEST(UnpackNames, Components) {
    struct Case {
        std::string name;
        std::optional<Parts> want;
    } cases[] = {
        {"Game/Maps_Rus/a.qmm", Parts{"Game", "Maps_Rus", "a.qmm"}},
        {"Game\\./Maps_Rus\\\\a.qmm", Parts{"Game", "Maps_Rus", "a.qmm"}},
        {"Game/", Parts{"Game"}},
        {"./.\\.", Parts{}},
        {"", Parts{}},
        {"..x/y..", Parts{"..x", "y.."}},
        {"/abs", std::nullopt},
        {"\\abs", std::nullopt},
        {"../x", std::nullopt},
        {"a/../../x", std::nullopt},
        {"a\\..\\x", std::nullopt},
        {"C:x", std::nullopt},
        {"C:\\Windows\\x", std::nullopt},
        {"a/b:c", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(components(c.name), c.want) << c.name;
}

TEST(UnpackNames, Target) {
    struct Case {
        std::string name, top;
        std::optional<fs::path> want;
    } cases[] = {
        {"Game/Maps_Rus/a.qmm", "Game", fs::path("Maps_Rus/a.qmm")},
        {"Game\\Rus_Units.ini", "Game", fs::path("Rus_Units.ini")},
        {"Game/", "Game", std::nullopt},               // the game folder's own entry
        {"game/Rus_Units.ini", "Game", std::nullopt},  // the top matches in exact case
        {"Other/Rus_Units.ini", "Game", std::nullopt},
        {"Rus_Units.ini", "Game", std::nullopt},
        {"Rus_Units.ini", "", fs::path("Rus_Units.ini")},
        {"./.", "", std::nullopt},
        {"../Rus_Units.ini", "", std::nullopt},
        {"Game/../../x", "Game", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(target(c.name, c.top), c.want) << c.name << " under " << c.top;
}

std::vector<Entry> under(const std::string& top, std::vector<Entry> es) {
    for (auto& e : es) e.name = top + e.name;
    return es;
}

TEST(UnpackPlan, TopFolderTotalAndWhatTheArchiveHolds) {
    const std::vector<Entry> game = {
        {"Maps_Rus/", 0, true}, {"Maps_Rus/a.qmm", 100, false}, {"Rus_Units.ini", 20, false}, {"Graphics/", 7, true}};
    struct Case {
        std::string what;
        std::vector<Entry> entries;
        std::string top;
        uint64_t total;
        std::optional<Holds> holds;
    } cases[] = {
        {"game under a folder", under("Quelmarch/", game), "Quelmarch", 120, Holds::Game},
        {"game with its folder's own entry",
         [&] {
             auto es = under("Quelmarch/", game);
             es.insert(es.begin(), Entry{"Quelmarch/", 0, true});
             return es;
         }(),
         "Quelmarch", 120, Holds::Game},
        {"game at the root", game, "", 120, Holds::Game},
        {"the maps folder is no top folder",
         {{"Maps_Rus/a.qmm", 5, false}, {"Maps_Rus/b.qmm", 6, false}},
         "",
         11,
         Holds::Patch},
        {"one root file, the rest under a folder",
         {{"readme.txt", 3, false}, {"G/Maps_Rus/a.qmm", 5, false}, {"G/Rus_Units.ini", 1, false}},
         "",
         9,
         std::nullopt},
        {"only the unit table", {{"Rus_Units.ini", 4, false}}, "", 4, Holds::Patch},
        {"pictures under their own folder",
         {{"Pics/a.ugs", 4, false}, {"Pics/b.lit", 4, false}},
         "Pics",
         8,
         std::nullopt},
        {"members outside the top folder count nothing and refused names are dropped",
         {{"../evil", 1000, false}, {"G/Rus_Units.ini", 2, false}, {"/abs", 1000, false}, {"G/Maps_Rus/x", 3, false}},
         "G",
         5,
         Holds::Game},
        {"names of dots only are ignored", {{"./", 0, true}, {"G/Rus_Units.ini", 2, false}}, "G", 2, Holds::Patch},
        {"nothing", {}, "", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        Plan p = plan(c.entries);
        EXPECT_EQ(p.top, c.top) << c.what;
        EXPECT_EQ(p.total, c.total) << c.what;
        EXPECT_EQ(p.holds, c.holds) << c.what;
    }
}

TEST(UnpackPlan, FoundCarriesTheArchiveNameAndSumsStopAtTheTop) {
    std::vector<Entry> es = {{"Rus_Units.ini", UINT64_MAX, false}, {"_Global.ini", 5, false}};
    auto f = found_from(es, "/x/Patch.zip");
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, (Found{"/x/Patch.zip", "Patch.zip", "", UINT64_MAX, Holds::Patch}));
    EXPECT_EQ(found_from({{"Pics/a.ugs", 1, false}}, "/x/p.zip"), std::nullopt);
}

TEST(UnpackCounter, ReportsProgressAndStopsPastItsLimit) {
    std::vector<std::pair<uint64_t, uint64_t>> seen;
    Counter c = counter([&](uint64_t d, uint64_t t) { seen.emplace_back(d, t); }, 10, 12);
    Counter copy = c;  // copies share one count
    EXPECT_TRUE(c(4).ok());
    EXPECT_TRUE(copy(6).ok());
    auto over = c(1);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().detail(), "the archive unpacks to more than it declares");
    EXPECT_TRUE(over.error().invalid());
    EXPECT_EQ(seen, (std::vector<std::pair<uint64_t, uint64_t>>{{4, 12}, {10, 12}}));
}

TEST(UnpackErrors, NoRoomOrNoAccessNamesTheFolder) {
    auto io = [](std::errc e) { return qm::QmError::Io{.code = std::make_error_code(e)}; };
    for (auto e : {std::errc::permission_denied, std::errc::operation_not_permitted, std::errc::no_space_on_device}) {
        UnpackError u = write_error(io(e), "/games/Quelmarch");
        EXPECT_EQ(u, UnpackError::folder("/games/Quelmarch"));
        EXPECT_EQ(u.text(), "no room or no access to the folder /games/Quelmarch");
    }
    EXPECT_EQ(write_error(qm::QmError::Io::invalid_data("bad"), "/g"), UnpackError::message("bad"));
    EXPECT_EQ(write_error(io(std::errc::io_error), "/g").text(), io(std::errc::io_error).detail());
}

TEST(UnpackNames, ZipNamesWithoutTheUtf8Flag) {
    EXPECT_EQ(zip_name_text("Game/\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0"), "Game/\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0");
    // "Дополнительные файлы" in CP866, the DOS code page of Russian Windows.
    EXPECT_EQ(zip_name_text("\x84\xae\xaf\xae\xab\xad\xa8\xe2\xa5\xab\xec\xad\xeb\xa5 \xe4\xa0\xa9\xab\xeb/"),
              "Дополнительные файлы/");
    EXPECT_EQ(zip_name_text("\xf0\xf1\xfc\xff"), "Ёё№\xc2\xa0");
}

}  // namespace
