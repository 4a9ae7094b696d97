#include "formats/qm/integrity/check.hpp"

#include <gtest/gtest.h>

#include "formats/qm/install/game_files.hpp"
#include "formats/qm/install/log_lines.hpp"
#include "formats/qm/install/tree.hpp"
#include "formats/qm/stored/frame.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
using qm::integrity::FileEntry;
using qm::integrity::Manifest;

const std::string NO_SHA(64, '0');

TEST(Needed, Table) {
    using qm::integrity::needed_to_play;
    struct Case {
        const char* path;
        bool needed;
    } cases[] = {
        {"_Global.ini", true},
        {"Rus_Units.ini", true},
        {"Quelmarch.exe", false},
        {"ddraw.dll", false},
        {"help.ico", false},
        {"License.txt", false},
        {"QMMapEdit.Ini", false},
        {"DDrawCompat.ini", false},
        {"Sounds/help.ico", false},
        {"HELP/index.htm", false},
        {"Helper/x.txt", true},
        {"Maps_Rus/license.txt", true},
        {"Дополнительные файлы/a.doc", false},
        {"ДОПОЛНИТЕЛЬНЫЕ ФАЙЛЫ/a.doc", false},
        {"Graphics/Units/Knight.lit", true},
        {"x.ICO", false},
        {".ico", false},
    };
    for (const auto& c : cases) EXPECT_EQ(needed_to_play(c.path), c.needed) << c.path;
}

struct Install {
    TempDir dir;
    Manifest m;
    void add(const std::string& rel, const std::string& bytes, bool on_disk = true) {
        if (on_disk) write(dir / rel, bytes);
        m.files.push_back({rel, bytes.size(), NO_SHA});
    }
};

TEST(Check, SizesBuildAndCase) {
    Install in;
    in.m.archive.top = "Top";
    in.add("Rus_Units.ini", "units");
    in.add("Maps_Rus/A.qmm", "map");
    in.add("Graphics/Pic.ugs", "pixels!");
    in.add("Sounds/a.wav", "wav");
    // The loader finds files in any case, and so does the check.
    fs::rename(in.dir / "Maps_Rus", in.dir / "MAPS_RUS");
    // A picture kept only as its converted copy counts with its declared length.
    fs::remove(in.dir / "Graphics/Pic.ugs");
    write(in.dir / "Graphics/PIC.UGS.lz4", qm::stored::encode("pixels!"));
    write(in.dir / "Sounds/a.wav", "longer wav");
    in.add("Help/x.htm", "h", false);
    auto r = qm::integrity::check(in.dir.path(), in.m);
    EXPECT_TRUE(r.same_build);
    EXPECT_EQ(r.missing, std::vector<std::string>{"Help/x.htm"});
    EXPECT_EQ(r.differing, std::vector<std::string>{"Sounds/a.wav"});
    auto s = qm::integrity::stored_file(in.dir.path(), "graphics/pic.ugs");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->lz4);
}

TEST(Check, BuildDecidedByExecutableOrMajority) {
    // The executable's digest alone makes it the build; everything else is missing.
    Install a;
    write(a.dir / "Quelmarch.exe", "exe");
    a.m.files.push_back({"Quelmarch.exe", 3, qm::integrity::file_sha(a.dir / "Quelmarch.exe").value()});
    a.add("x.ini", "x", false);
    a.add("y.ini", "y", false);
    auto r = qm::integrity::check(a.dir.path(), a.m);
    EXPECT_TRUE(r.same_build);
    EXPECT_EQ(r.missing, (std::vector<std::string>{"x.ini", "y.ini"}));

    // Exactly half the sizes right and another executable: another build, no report.
    Install b;
    b.add("Quelmarch.exe", "exe");
    b.m.files[0].sha256 = NO_SHA;
    b.add("x.ini", "x");
    b.add("y.ini", "y", false);
    b.add("z.ini", "z", false);
    EXPECT_EQ(qm::integrity::check(b.dir.path(), b.m), qm::integrity::Report{});
    EXPECT_TRUE(qm::integrity::missing_files(b.dir.path(), b.m).empty());
    write(b.dir / "y.ini", "y");
    EXPECT_EQ(qm::integrity::check(b.dir.path(), b.m).missing, std::vector<std::string>{"z.ini"});
}

TEST(GameFiles, LogsAndNeededMissing) {
    Install in;
    in.add("Rus_Units.ini", "units");
    in.add("Graphics/a.lit", "lit");
    in.add("Graphics/b.lit", "lit2");
    in.add("Graphics/c.lit", "lit3");
    in.add("_Global.ini", "g");
    write(in.dir / "Graphics/a.lit", "other size");
    in.add("License.txt", "l", false);
    in.add("Maps_Rus/m.qmm", "m", false);
    {
        LogLines log;
        auto need = qm::install::check_game_files(in.dir.path(), in.m);
        auto lines = log.take();
        EXPECT_EQ(need, std::vector<std::string>{"Maps_Rus/m.qmm"});
        std::vector<std::string> want = {"install: Graphics/a.lit differs from the Hearthmend archive (kept)",
                                         "install: License.txt is missing, and Morvek does not read it (not required)"};
        EXPECT_EQ(lines, want);
    }
    write(in.dir / "Maps_Rus/m.qmm", "m");
    EXPECT_EQ(qm::install::check_game_files(in.dir.path(), in.m), std::nullopt);

    TempDir other;
    LogLines log;
    EXPECT_EQ(qm::install::check_game_files(other.path(), in.m), std::nullopt);
    EXPECT_EQ(log.take(), std::vector<std::string>{"install: " + other.path().string() +
                                                   " is not the Hearthmend build: its files are not checked"});
}

}  // namespace
