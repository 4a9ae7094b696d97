#include "formats/qm/integrity/repair.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/qm/install/tree.hpp"
#include "formats/qm/integrity/check.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
using qm::integrity::Manifest;

struct Archive {
    TempDir dir;
    Manifest m;
    fs::path zip;

    // Files under the archive's top folder; the manifest gets each one's true
    // size and digest unless told otherwise.
    explicit Archive(const std::vector<std::pair<std::string, std::string>>& files) {
        m.archive.top = "Game Top";
        for (const auto& [rel, bytes] : files) {
            write(dir / "src/Game Top" / rel, bytes);
            m.files.push_back({rel, bytes.size(), qm::integrity::file_sha(dir / "src/Game Top" / rel).value()});
        }
        zip = dir / "game.zip";
        std::string cmd = "cd '" + (dir / "src").string() + "' && zip -q -r '" + zip.string() + "' 'Game Top'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
};

TEST(Repair, VerifiesBeforeMovingIntoPlace) {
    Archive a({{"Rus_Units.ini", "units table"}, {"Maps_Rus/a.qmm", "map bytes"}, {"Sounds/x.wav", "wave"}});
    TempDir install;
    write(install / "Maps_Rus/a.qmm", "old");
    auto n = qm::integrity::repair(install.path(), a.m, a.zip, {"Rus_Units.ini", "Maps_Rus/a.qmm"});
    ASSERT_TRUE(n.ok()) << n.error();
    EXPECT_EQ(n.value(), 2u);
    EXPECT_EQ(read(install / "Rus_Units.ini"), "units table");
    EXPECT_EQ(read(install / "Maps_Rus/a.qmm"), "map bytes");

    // A member whose length differs from the manifest: nothing moved, no work file left.
    a.m.files[2].size = 3;
    auto bad = qm::integrity::repair(install.path(), a.m, a.zip, {"Rus_Units.ini", "Sounds/x.wav"});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "the archive's copy of Sounds/x.wav is not the expected file");
    EXPECT_FALSE(fs::exists(install / "Sounds/x.wav"));
    EXPECT_FALSE(fs::exists(install / "Sounds/x.wav.morvek-part"));
    EXPECT_EQ(read(install / "Rus_Units.ini"), "units table");

    // A wrong digest with the right length is refused the same way.
    a.m.files[2].size = 4;
    a.m.files[2].sha256 = std::string(64, 'a');
    EXPECT_EQ(qm::integrity::repair(install.path(), a.m, a.zip, {"Sounds/x.wav"}).error(),
              "the archive's copy of Sounds/x.wav is not the expected file");
}

TEST(Repair, Refusals) {
    Archive a(std::vector<std::pair<std::string, std::string>>{{"a.ini", "a"}});
    TempDir install;
    EXPECT_EQ(qm::integrity::repair(install.path(), a.m, install / "none.zip", {}).value(), 0u);
    EXPECT_EQ(qm::integrity::repair(install.path(), a.m, install / "none.zip", {"a.ini"}).error(),
              (install / "none.zip").string() + ": No such file or directory");
    write(install / "junk.zip", "not a zip at all, not even close");
    auto junk = qm::integrity::repair(install.path(), a.m, install / "junk.zip", {"a.ini"});
    ASSERT_FALSE(junk.ok());
    EXPECT_TRUE(junk.error().starts_with("the archive cannot be read: ")) << junk.error();
    EXPECT_TRUE(junk.error().ends_with("."));
    EXPECT_EQ(qm::integrity::repair(install.path(), a.m, a.zip, {"b.ini"}).error(),
              "b.ini is not in the game manifest");
    a.m.files.push_back({"../x", 1, std::string(64, '0')});
    EXPECT_EQ(qm::integrity::repair(install.path(), a.m, a.zip, {"../x"}).error(), "../x is not a safe path");
    a.m.files.push_back({"gone.ini", 1, std::string(64, '0')});
    EXPECT_TRUE(qm::integrity::repair(install.path(), a.m, a.zip, {"gone.ini"}).error().starts_with("gone.ini: "));
}

TEST(Repair, NamesInTheDosCodePage) {
    // The zip tool writes UTF-8 names; put the folder's DOS code-page bytes in
    // place of a same-length ASCII name, without the UTF-8 flag.
    const std::string folder = "Дополнительные файлы";
    const std::string placeholder(20, 'X');
    Archive a(std::vector<std::pair<std::string, std::string>>{{placeholder + "/read me.txt", "extra"}});
    std::string zip = read(a.zip);
    const std::string dos("\x84\xae\xaf\xae\xab\xad\xa8\xe2\xa5\xab\xec\xad\xeb\xa5\x20\xe4\xa0\xa9\xab\xeb", 20);
    for (size_t at = zip.find(placeholder); at != std::string::npos; at = zip.find(placeholder, at + 1))
        zip.replace(at, 20, dos);
    write(a.zip, zip);
    a.m.files[0].path = folder + "/read me.txt";
    TempDir install;
    auto n = qm::integrity::repair(install.path(), a.m, a.zip, {folder + "/read me.txt"});
    ASSERT_TRUE(n.ok()) << n.error();
    EXPECT_EQ(read(install / folder / "read me.txt"), "extra");

    // The same folder under its UTF-8 name, flagged as such.
    TempDir u;
    const std::string py = "import zipfile\nwith zipfile.ZipFile('" + (u / "u.zip").string() +
                           "', 'w') as z: z.writestr('Game Top/" + folder + "/b.txt', 'bee')\n";
    write(u / "make.py", py);
    ASSERT_EQ(std::system(("python3 " + (u / "make.py").string()).c_str()), 0);
    write(u / "b.txt", "bee");
    a.m.files[0] = {folder + "/b.txt", 3, qm::integrity::file_sha(u / "b.txt").value()};
    auto m = qm::integrity::repair(install.path(), a.m, u / "u.zip", {folder + "/b.txt"});
    ASSERT_TRUE(m.ok()) << m.error();
    EXPECT_EQ(read(install / folder / "b.txt"), "bee");
}

TEST(Repair, PlantedLinkAtTheWorkFileIsNotFollowed) {
    Archive a(std::vector<std::pair<std::string, std::string>>{{"a.ini", "fresh"}});
    TempDir install;
    TempDir outside;
    write(outside / "victim", "keep me");
    fs::create_symlink(outside / "victim", install / "a.ini.morvek-part");
    ASSERT_TRUE(qm::integrity::repair(install.path(), a.m, a.zip, {"a.ini"}).ok());
    EXPECT_EQ(read(outside / "victim"), "keep me");
    EXPECT_EQ(read(install / "a.ini"), "fresh");
}

}  // namespace
