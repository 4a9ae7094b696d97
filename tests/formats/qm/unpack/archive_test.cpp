// Real archives made at test time: inspected, classified and unpacked, with
// hostile names, lying sizes, links standing in the destination, and
// members that fail half-way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "formats/qm/install/log_lines.hpp"
#include "formats/qm/unpack/archives.hpp"
#include "formats/qm/unpack/unpack.hpp"
#include "support/skip.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qm::unpack;
using namespace unpacktest;

// Every file below root with its bytes, and every folder as "name/".
std::map<std::string, std::string> tree_of(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).string();
        if (it->is_symlink()) out[rel] = "-> link";
        else if (it->is_directory()) out[rel + "/"] = "";
        else out[rel] = testtree::read(it->path());
    }
    return out;
}

std::map<std::string, std::string> files_only(const std::map<std::string, std::string>& t) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : t)
        if (k.back() != '/') out[k] = v;
    return out;
}

std::map<std::string, std::string> as_map(const Files& files) { return {files.begin(), files.end()}; }

std::string message_of(const Done& d) { return d.ok() ? "(succeeded)" : d.error().text(); }

class UnpackArchives : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("zip") || !have("7z") || !have("python3"))
            MORVEK_SKIP_OR_FAIL("zip, 7z (p7zip-full) or python3 missing");
    }
    // The game tree under src/<top>, packed by a shell command run in src.
    fs::path pack(const std::string& archive, const std::string& top, const std::string& cmd,
                  const Files& files = game_files()) {
        fs::path src = dir / ("src-" + archive);
        write_tree(top.empty() ? src : src / top, files);
        EXPECT_TRUE(sh(src, cmd + " " + unpacktest::quoted(dir / archive) + " " +
                                (top.empty() ? std::string("*") : unpacktest::quoted(top))))
            << cmd;
        return dir / archive;
    }
    fs::path zip_game(const std::string& archive, const std::string& top, const Files& files = game_files()) {
        return pack(archive, top, "zip -qr", files);
    }
    fs::path py_zip(const std::string& archive, const std::string& body) {
        EXPECT_TRUE(python(dir.path(), std::string(PY_HELPERS) + body)) << body;
        return dir / archive;
    }
    Found inspected(const fs::path& archive) {
        auto f = inspect(archive);
        EXPECT_TRUE(f.ok()) << (f.ok() ? "" : f.error());
        if (!f.ok() || !f.value()) {
            ADD_FAILURE() << archive << " holds no game files";
            return {};
        }
        return *f.value();
    }
    testtree::TempDir dir;
    fs::path dest = dir / "out/Quelmarch";
};

TEST_F(UnpackArchives, ZipGameUnderItsFolder) {
    fs::path zip = zip_game("Game.zip", "Quelmarch");
    Found f = inspected(zip);
    EXPECT_EQ(f, (Found{zip, "Game.zip", "Quelmarch", total_of(game_files()), Holds::Game}));

    std::vector<std::pair<uint64_t, uint64_t>> seen;
    auto done = unpack({f}, dest, [&](uint64_t d, uint64_t t) { seen.emplace_back(d, t); });
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(files_only(tree_of(dest)), as_map(game_files()));
    EXPECT_TRUE(fs::is_directory(dest / "Maps_Rus"));
    // The big picture moves the progress more than once.
    ASSERT_GT(seen.size(), 5u);
    EXPECT_EQ(seen.back(), std::make_pair(f.total, f.total));
}

TEST_F(UnpackArchives, SevenZWithEachCoderSolidAndNot) {
    struct Case {
        const char* coder;
        bool solid;
    } cases[] = {{"LZMA", true}, {"LZMA", false}, {"LZMA2", true}, {"LZMA2", false},
                 {"PPMd", true}, {"PPMd", false}, {"BZip2", true}, {"BZip2", false}};
    for (const auto& c : cases) {
        std::string name = std::string(c.coder) + (c.solid ? "-solid" : "-files") + ".7z";
        fs::path a = pack(name, "Quelmarch",
                          std::string("7z a -bso0 -bsp0 -m0=") + c.coder + (c.solid ? " -ms=on" : " -ms=off"));
        Found f = inspected(a);
        EXPECT_EQ(f, (Found{a, name, "Quelmarch", total_of(game_files()), Holds::Game})) << name;
        fs::path out = dir / ("out-" + name);
        auto done = unpack_within({f}, out, {}, f.total);
        ASSERT_TRUE(done.ok()) << name << ": " << message_of(done);
        EXPECT_EQ(files_only(tree_of(out)), as_map(game_files())) << name;
    }
}

TEST_F(UnpackArchives, EncryptedSevenZFailsWithTheReadersText) {
    fs::path hidden = pack("Hidden.7z", "Quelmarch", "7z a -bso0 -bsp0 -pSecret -mhe=on");
    auto seen = inspect(hidden);
    ASSERT_FALSE(seen.ok());
    EXPECT_NE(seen.error().find("encrypted"), std::string::npos) << seen.error();
    Found guess{hidden, "Hidden.7z", "Quelmarch", 1000000, Holds::Game};
    auto done = unpack({guess}, dest, {});
    EXPECT_EQ(message_of(done), "Hidden.7z: " + seen.error());

    // Names readable, contents not: listed, and no file is left behind.
    fs::path locked = pack("Locked.7z", "Quelmarch", "7z a -bso0 -bsp0 -pSecret");
    Found f = inspected(locked);
    EXPECT_EQ(f.holds, Holds::Game);
    done = unpack({f}, dest, {});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(message_of(done).rfind("Locked.7z: ", 0), 0u) << message_of(done);
    EXPECT_NE(message_of(done).find("encrypted"), std::string::npos) << message_of(done);
    // Only an empty member, which has no data to lock, can be written.
    for (const auto& [rel, bytes] : files_only(tree_of(dest))) EXPECT_EQ(rel, "Graphics/Empty.ugs");
}

TEST_F(UnpackArchives, HostileNamesNeverReachTheDisk) {
    fs::path zip = py_zip("Hostile.zip", R"(
zip('Hostile.zip', [('../escape.txt', b'x'), ('/abs-escape.txt', b'x'), ('C:drive.txt', b'x'),
    ('\\back-escape.txt', b'x'), ('Maps_Rus\\..\\..\\up.txt', b'x'), ('Maps_Rus\\Map1.qmm', b'map'),
    ('Extra\\', b''), ('./Rus_Units.ini', b'units'), ('a/../../../deep.txt', b'x')])
)");
    Found f = inspected(zip);
    EXPECT_EQ(f, (Found{zip, "Hostile.zip", "", 8, Holds::Game}));
    auto done = unpack({f}, dest, {});
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(tree_of(dir / "out"), (std::map<std::string, std::string>{{"Quelmarch/", ""},
                                                                        {"Quelmarch/Extra/", ""},
                                                                        {"Quelmarch/Maps_Rus/", ""},
                                                                        {"Quelmarch/Maps_Rus/Map1.qmm", "map"},
                                                                        {"Quelmarch/Rus_Units.ini", "units"}}));
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "up.txt"));
}

TEST_F(UnpackArchives, MembersLongerThanDeclaredAreCaughtAndLeaveNothing) {
    struct Case {
        const char* method;
        int declared;
        std::string want;
    } cases[] = {
        {"zipfile.ZIP_DEFLATED", 299999, "Lie.zip: Rus_Units.ini: an entry holds more bytes than it declares"},
        {"zipfile.ZIP_STORED", 299999, "Lie.zip: Rus_Units.ini: an entry holds more bytes than it declares"},
        {"zipfile.ZIP_DEFLATED", 0, "Lie.zip: Rus_Units.ini: an entry holds more bytes than it declares"},
        // Shorter than declared: the zip reader itself refuses the member.
        {"zipfile.ZIP_DEFLATED", 300001, "Lie.zip: Rus_Units.ini: "},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "out");
        testtree::write(dest / "Rus_Units.ini", "the old table");
        fs::path zip =
            py_zip("Lie.zip", "zip('Lie.zip', [('Maps_Rus/Map1.qmm', b'map'), ('Rus_Units.ini', b'A' * 300000)], " +
                                  std::string(c.method) + ")\nlie('Lie.zip', 'Rus_Units.ini', " +
                                  std::to_string(c.declared) + ")\n");
        Found f = inspected(zip);
        EXPECT_EQ(f.total, 3u + static_cast<uint64_t>(c.declared));
        auto done = unpack({f}, dest, {});
        EXPECT_EQ(message_of(done).substr(0, c.want.size()), c.want) << c.method << " " << c.declared;
        // The member before stays; the failed one leaves neither a partial
        // file nor its temporary file, and the old table is untouched.
        EXPECT_EQ(tree_of(dest),
                  (std::map<std::string, std::string>{
                      {"Maps_Rus/", ""}, {"Maps_Rus/Map1.qmm", "map"}, {"Rus_Units.ini", "the old table"}}))
            << c.method << " " << c.declared;
    }
}

TEST_F(UnpackArchives, ArchivesThatUnpackToMoreThanTheyDeclared) {
    fs::path zip = zip_game("Game.zip", "Quelmarch");
    Found f = inspected(zip);
    f.total -= 1;  // replaced after it was inspected
    auto done = unpack({f}, dest, {});
    std::string m = message_of(done);
    EXPECT_EQ(m.rfind("Game.zip: Quelmarch/", 0), 0u) << m;
    const std::string tail = ": the archive unpacks to more than it declares";
    ASSERT_GE(m.size(), tail.size());
    EXPECT_EQ(m.substr(m.size() - tail.size()), tail);

    fs::path sz = pack("Game.7z", "Quelmarch", "7z a -bso0 -bsp0 -ms=on");
    Found s = inspected(sz);
    std::vector<uint64_t> totals;
    done = unpack_within(
        {s}, dir / "out7", [&](uint64_t, uint64_t t) { totals.push_back(t); }, s.total - 1);
    EXPECT_EQ(message_of(done), "Game.7z: the archive unpacks to more than it declares");
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), s.total);  // the reported total stays the declared one
}

TEST_F(UnpackArchives, GamesLandBeforePatchesWhateverTheOrder) {
    Files game = game_files();
    Found g = inspected(zip_game("Game.zip", "Quelmarch", game));
    Found p = inspected(zip_game("Patch.zip", "", {{"Rus_Units.ini", "patched"}}));
    EXPECT_EQ(p.holds, Holds::Patch);
    uint64_t last_total = 0;
    auto done = unpack({p, g}, dest, [&](uint64_t, uint64_t t) { last_total = t; });
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(testtree::read(dest / "Rus_Units.ini"), "patched");
    EXPECT_EQ(testtree::read(dest / "Maps_Rus/Map1.qmm"), "map one");
    EXPECT_EQ(last_total, g.total + p.total);
}

TEST_F(UnpackArchives, SevenZMembersOutsideTheGameFolderAreReadAndDropped) {
    Files both = {{"Other/first.txt", std::string(200000, 'o')}};
    for (const auto& [rel, bytes] : game_files()) both.emplace_back("Quelmarch/" + rel, bytes);
    fs::path a = pack("Both.7z", "", "7z a -bso0 -bsp0 -ms=on", both);
    auto seen = inspect(a);
    ASSERT_TRUE(seen.ok());
    EXPECT_EQ(seen.value(), std::nullopt);  // two folders at the root: neither is the game
    Found f{a, "Both.7z", "Quelmarch", total_of(game_files()), Holds::Game};
    auto done = unpack({f}, dest, {});
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(files_only(tree_of(dest)), as_map(game_files()));
}

TEST_F(UnpackArchives, FindArchivesInFolders) {
    fs::path folder = dir / "Downloads";
    fs::create_directories(folder);
    zip_game("b_game.ZIP", "Quelmarch");
    fs::rename(dir / "b_game.ZIP", folder / "b_game.ZIP");
    pack("a_patch.7Z", "", "7z a -bso0 -bsp0", {{"Rus_Units.ini", "patched"}});
    fs::rename(dir / "a_patch.7Z", folder / "a_patch.7Z");
    zip_game("pics.zip", "Pics", {{"a.ugs", "1"}});
    fs::rename(dir / "pics.zip", folder / "pics.zip");
    fs::copy_file(folder / "a_patch.7Z", folder / "download");  // no extension: not looked at
    fs::copy_file(folder / "a_patch.7Z", folder / "notes.tar");
    testtree::write(folder / "broken.zip", "not a zip at all");
    fs::create_directories(folder / "folder.zip");
    fs::create_symlink(folder / "b_game.ZIP", folder / "link.zip");

    testtree::LogLines log;
    auto found = find_archives({dir / "missing", folder});
    auto lines = log.take();
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a_patch.7Z", "b_game.ZIP", "link.zip"}));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].holds, Holds::Patch);
    EXPECT_EQ(found[1].holds, Holds::Game);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("unpack: " + (folder / "broken.zip").string() + ": ", 0), 0u) << lines[0];
}

TEST_F(UnpackArchives, AnOpenFileWithoutATellingName) {
    fs::path a = pack("Game.7z", "Quelmarch", "7z a -bso0 -bsp0 -ms=on");
    Found f = inspected(a);
    fs::copy_file(a, dir / "download");
    f.path = dir / "download";
    f.name = "download";
    int fd = ::open(f.path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::lseek(fd, 100, SEEK_SET);  // read from its start whatever the position
    auto done = unpack_file(fd, f, dest, {});
    ::close(fd);
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(files_only(tree_of(dest)), as_map(game_files()));

    testtree::write(dir / "junk", "neither zip nor 7z");
    fd = ::open((dir / "junk").c_str(), O_RDONLY);
    Found junk{dir / "junk", "junk", "", 5, Holds::Patch};
    EXPECT_EQ(message_of(unpack_file(fd, junk, dir / "out2", {})), "not a 7z or zip archive");
    ::close(fd);
    EXPECT_EQ(inspect(dir / "download").ok(), false);
    EXPECT_EQ(inspect(dir / "download").error(), "not a 7z or zip archive");
}

TEST_F(UnpackArchives, LinksStandingInTheDestinationAreNotFollowed) {
    fs::path zip = py_zip("Game.zip", R"(
zip('Game.zip', [('Maps_Rus/Map1.qmm', b'map'), ('Rus_Units.ini', b'units')])
)");
    Found f = inspected(zip);
    fs::path outside = dir / "outside";
    fs::create_directories(outside);

    // A link at a folder of a member's path refuses the member.
    fs::create_directories(dest);
    fs::create_directory_symlink(outside, dest / "Maps_Rus");
    auto done = unpack({f}, dest, {});
    EXPECT_EQ(message_of(done), "Game.zip: Maps_Rus/Map1.qmm: a link stands at Maps_Rus and is not followed");
    EXPECT_TRUE(fs::is_empty(outside));

    // A link at the member's own name or at its temporary name is replaced,
    // and what it points to is left alone.
    fs::remove(dest / "Maps_Rus");
    testtree::write(outside / "victim.ini", "victim");
    testtree::write(outside / "victim2.ini", "victim2");
    fs::create_symlink(outside / "victim.ini", dest / "Rus_Units.ini");
    fs::create_symlink(outside / "victim2.ini", dest / "Rus_Units.ini.unpack-part");
    done = unpack({f}, dest, {});
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(tree_of(dest), (std::map<std::string, std::string>{
                                 {"Maps_Rus/", ""}, {"Maps_Rus/Map1.qmm", "map"}, {"Rus_Units.ini", "units"}}));
    EXPECT_EQ(testtree::read(outside / "victim.ini"), "victim");
    EXPECT_EQ(testtree::read(outside / "victim2.ini"), "victim2");

    // A link stored in an archive comes out as a plain file.
    fs::path src = dir / "links";
    write_tree(src, {{"Rus_Units.ini", "u"}, {"Maps_Rus/a.qmm", "m"}});
    fs::create_symlink(outside / "victim.ini", src / "Maps_Rus/link.qmm");
    ASSERT_TRUE(sh(src, "zip -qry ../Links.zip ."));
    done = unpack({inspected(dir / "Links.zip")}, dir / "out-links", {});
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(fs::symlink_status(dir / "out-links/Maps_Rus/link.qmm").type(), fs::file_type::regular);
}

TEST_F(UnpackArchives, CyrillicNamesFromWindowsAndUnixTools) {
    // A Windows archiver's name in the DOS code page, without the UTF-8 flag.
    fs::path zip = py_zip("Win.zip", R"(
zip('Win.zip', [('Quelmarch/XXXXXXXXXXXXXXXXXXXX/readme.txt', b'extra'), ('Quelmarch/Rus_Units.ini', b'u'),
    ('Quelmarch/Maps_Rus/a.qmm', b'm')])
rename('Win.zip', b'X' * 20, 'Дополнительные файлы'.encode('cp866'))
)");
    Found w = inspected(zip);
    EXPECT_EQ(w.holds, Holds::Game);
    auto done = unpack({w}, dest, {});
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_EQ(testtree::read(dest / "Дополнительные файлы/readme.txt"), "extra");

    // Info-ZIP on Unix writes UTF-8 without the flag.
    Found u = inspected(zip_game("Unix.zip", "Кельмарш"));
    EXPECT_EQ(u.top, "Кельмарш");
    EXPECT_EQ(u.holds, Holds::Game);
}

TEST_F(UnpackArchives, AnEmptyListMakesTheDestination) {
    auto done = unpack({}, dest / "deeper", {});
    ASSERT_TRUE(done.ok()) << message_of(done);
    EXPECT_TRUE(fs::is_directory(dest / "deeper"));
}

// A reader of fixed chunks that records what it was asked for.
struct ScriptedReader : MemberReader {
    std::vector<base::Result<std::string, qm::QmError::Io>> steps;
    size_t next = 0;
    std::vector<size_t> asked;
    base::Result<size_t, qm::QmError::Io> read(char* buf, size_t n) override {
        asked.push_back(n);
        if (next == steps.size()) return size_t{0};
        auto& s = steps[next++];
        if (!s.ok()) return base::err(s.error());
        EXPECT_LE(s.value().size(), n);
        std::copy(s.value().begin(), s.value().end(), buf);
        return s.value().size();
    }
    base::Result<std::string_view, qm::QmError::Io> read_view(size_t n, char* room) override {
        auto r = read(room, n);
        if (!r) return base::err(std::move(r.error()));
        return std::string_view(room, r.value());
    }
};

TEST(UnpackWriteFile, WritesWholeMembersOrNothing) {
    using qm::QmError;
    const QmError::Io boom{.code = std::make_error_code(std::errc::io_error), .cause = "boom"};
    const QmError::Io again{.code = std::make_error_code(std::errc::interrupted), .cause = "again"};
    struct Case {
        std::string what;
        std::vector<base::Result<std::string, QmError::Io>> steps;
        uint64_t declared;
        std::optional<std::string> error;  // none: written
    } cases[] = {
        {"shorter than declared", {std::string("abc")}, 10, std::nullopt},
        {"exactly declared", {std::string("abcde"), std::string("fghij")}, 10, std::nullopt},
        {"empty", {}, 0, std::nullopt},
        {"interrupted reads are retried", {base::err(again), std::string("ab")}, 2, std::nullopt},
        {"one byte past",
         {std::string("abcde"), std::string("fghijk")},
         10,
         "an entry holds more bytes than it declares"},
        {"a reader failing half-way", {std::string("abcde"), base::err(boom)}, 10, "boom"},
    };
    for (const auto& c : cases) {
        testtree::TempDir dir;
        testtree::write(dir / "Rus_Units.ini", "old");
        ScriptedReader r;
        r.steps = c.steps;
        uint64_t counted = 0;
        Counter count = [&](uint64_t n) -> IoDone {
            counted += n;
            return base::Unit{};
        };
        auto done = write_file(r, dir.path(), "Rus_Units.ini", c.declared, count);
        std::string content;
        for (const auto& s : c.steps)
            if (s.ok()) content += s.value();
        if (c.error) {
            ASSERT_FALSE(done.ok()) << c.what;
            EXPECT_EQ(done.error().detail(), *c.error) << c.what;
            EXPECT_EQ(testtree::read(dir / "Rus_Units.ini"), "old") << c.what;
        } else {
            ASSERT_TRUE(done.ok()) << c.what << ": " << done.error().detail();
            EXPECT_EQ(testtree::read(dir / "Rus_Units.ini"), content) << c.what;
            EXPECT_EQ(counted, content.size()) << c.what;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
        // Never more asked for than one byte past what is left of the size.
        uint64_t got = 0;
        for (size_t i = 0; i < r.asked.size(); ++i) {
            EXPECT_LE(r.asked[i], c.declared + 1 - got) << c.what;
            if (i < r.steps.size() && r.steps[i].ok()) got += r.steps[i].value().size();
        }
    }
}

TEST(UnpackWriteFile, ACounterFailureRemovesTheMember) {
    testtree::TempDir dir;
    ScriptedReader r;
    r.steps = {std::string("abc")};
    Counter full = counter({}, 2, 2);
    auto done = write_file(r, dir.path(), "Maps_Rus/a.qmm", 3, full);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().detail(), "the archive unpacks to more than it declares");
    EXPECT_TRUE(fs::is_empty(dir / "Maps_Rus"));
    EXPECT_FALSE(write_file(r, dir.path(), "../x", 3, full).ok());
}

}  // namespace
