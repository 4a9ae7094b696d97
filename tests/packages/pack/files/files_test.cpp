#include "packages/pack/files/files.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/platform/read_file.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using pack::files::Files;
using morvek_test::TempDir;

namespace {

void put(const fs::path& p, std::string_view bytes = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A file of the size that reads as zeros and takes no disk.
void sparse(const fs::path& p, std::uint64_t size) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).close();
    fs::resize_file(p, size);
}

std::string messages(const Files& f) {
    std::string out;
    for (const auto& d : f.refused.diagnostics) out += d.file + ": " + d.message + "\n";
    return out;
}

// A zip made by Python's zipfile: each entry name and bytes as given (bytes
// of "@N" are N zero bytes), optionally with a lying declared size.
std::string python_zip(const TempDir& t, const std::string& entries_py) {
    const fs::path script = t / "make.py", out = t / "out.zip";
    std::ofstream(script) << "import zipfile, sys\n"
                             "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                             "for name, data in "
                          << entries_py
                          << ":\n"
                             "    if isinstance(data, int): data = bytes(data)\n"
                             "    z.writestr(zipfile.ZipInfo(name) if isinstance(name, str) else name, data)\n"
                             "z.close()\n";
    const std::string cmd = "python3 " + script.string() + " " + out.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto bytes = platform::read_file(out);
    EXPECT_TRUE(bytes.ok());
    fs::remove(out);
    return bytes.ok() ? *bytes : std::string();
}

}  // namespace

TEST(PackFiles, PathRules) {
    using pack::files::safe_path;
    const std::pair<const char*, std::optional<std::string>> safe[] = {
        {"a//b/./c/", "a/b/c"},
        {"a/./b", "a/b"},
        {"units/a.toml", "units/a.toml"},
        {"../a", {}},
        {"a/../b", {}},
        {"C:/x", {}},
        {"c:/x", {}},
        {"a\\b", {}},
        {"/x", {}},
        {"", {}},
        {"./", {}},
        {"a/\x01", {}},
        {"tab\there", {}},
        {"del\x7f", {}},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [in, want] : safe) EXPECT_EQ(safe_path(in), want) << in;
    EXPECT_EQ(safe_path(std::string_view("a\0b", 3)), std::nullopt);

    using pack::files::refused_path;
    const std::pair<const char*, std::optional<std::string>> located[] = {
        {"//server/share/pkg", "a network share"},
        {"\\\\server\\share\\pkg", "a network share"},
        {"\\\\?\\C:\\pkg", {}},
        {"//?/c:/pkg", {}},
        {"\\\\.\\pipe\\x", "a device path"},
        {"\\\\?\\UNC\\srv\\x", "a network share"},
        {"\\\\?\\", "a device path"},
        {"\\\\?\\ab", "a device path"},
        {"\\\\?\\Volume{1}", "a device path"},
        {"\\??\\UnC\\x", "a network share"},
        {"\\??\\C:\\x", "a device path"},
        {"\\\\", "a network share"},
        {"\\\\a", "a network share"},
        {"/home/pkg", {}},
        {"pkg", {}},
        {"", {}},
    };
    for (const auto& [in, want] : located) EXPECT_EQ(refused_path(in), want) << in;

    using pack::files::is_skipped_top;
    for (const char* yes : {".git/x", ".editor/a/b", ".claude/s"}) EXPECT_TRUE(is_skipped_top(yes)) << yes;
    for (const char* no : {".git", ".github/x", "x/.git/y", ".Git/x", "git/x"}) EXPECT_FALSE(is_skipped_top(no)) << no;
}

TEST(PackFiles, BudgetAndOverlay) {
    pack::files::Budget b;
    EXPECT_TRUE(b.admit("a", 33554432).ok());
    EXPECT_EQ(b.admit("b", 33554433).error(), "b is larger than 32 MiB");
    EXPECT_TRUE(b.admit("c", 33554432).ok());
    EXPECT_EQ(b.admit("d", 1).error(), "the package is larger than 64 MiB (at d)");
    pack::files::Budget many;
    many.count = 4096;
    EXPECT_EQ(many.admit("z", 0).error(), "the package has more than 4096 files (at z)");
    pack::files::Budget huge;
    huge.total = ~std::uint64_t{0} - 1;
    EXPECT_FALSE(huge.admit("w", 5).ok());

    Files f;
    EXPECT_TRUE(f.overlay("units/a.toml", "a").ok());
    EXPECT_EQ(f.overlay("units/./a.toml", "b").error(), "not a package path: \"units/./a.toml\"");
    EXPECT_EQ(f.overlay("a\\\"b", "b").error(), "not a package path: \"a\\\\\\\"b\"");
    EXPECT_EQ(f.files.at("units/a.toml"), "a");
    EXPECT_EQ(f.overlay("big", std::string(33554433, 'x')).error(), "big is larger than 32 MiB");
    EXPECT_TRUE(f.overlay("big", std::string(33554432, 'x')).ok());
    EXPECT_TRUE(f.overlay("big", std::string(33554432, 'y')).ok()) << "a replaced entry's size leaves the sum";
    EXPECT_TRUE(f.overlay("big2", std::string(33554431, 'x')).ok());
    EXPECT_EQ(f.overlay("c", "xx").error(), "the package is larger than 64 MiB (at c)");
    EXPECT_EQ(f.files.size(), 3u);
}

TEST(PackFiles, FolderWalk) {
    TempDir t("pack-files");
    const fs::path root = t / "pkg";
    put(root / "package.toml");
    put(root / ".git" / "HEAD");
    put(root / ".editor" / "state");
    put(root / ".claude" / "settings");
    put(root / ".github" / "x");
    put(root / "x" / ".git" / "y");
    put(root / "units" / "a.toml", "[[unit]]");
    put(t / "outside.txt", "secret");
    fs::create_symlink(root / "units" / "a.toml", root / "inner-link.toml");
    fs::create_symlink(t / "outside.txt", root / "out-link.txt");
    fs::create_symlink(root / "units", root / "folder-link");
    fs::create_symlink(root / "missing", root / "broken-link");
    fs::create_symlink("/dev/zero", root / "zero-link");
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock = (root / "sock").string();
    std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    put(root / "bad\xFFname.toml");

    auto f = Files::load(root);
    ::close(s);
    ASSERT_TRUE(f.ok()) << f.error();
    std::string paths;
    for (const auto& [p, b] : f->files) paths += p + " ";
    EXPECT_EQ(paths, ".github/x inner-link.toml package.toml units/a.toml x/.git/y ");
    EXPECT_EQ(f->files.at("inner-link.toml"), "[[unit]]");
    EXPECT_EQ(messages(*f),
              "bad\xEF\xBF\xBDname.toml: file name is not UTF-8\n"
              "broken-link: a symbolic link out of the package folder is not read\n"
              "fifo: not a regular file (a device, a pipe or a socket) is not read\n"
              "folder-link: not a regular file is not read\n"
              "out-link.txt: a symbolic link out of the package folder is not read\n"
              "sock: not a regular file (a device, a pipe or a socket) is not read\n"
              "zero-link: a symbolic link out of the package folder is not read\n");
    EXPECT_EQ(f->refused.diagnostics[0].hint, "rename it with ASCII or UTF-8 characters");

    // A file named .git at the top is read as a file.
    fs::remove_all(root / ".git");
    put(root / ".git", "gitdir: elsewhere");
    EXPECT_EQ(Files::load(root)->files.count(".git"), 1u);
}

TEST(PackFiles, FolderUnderANonUtf8Name) {
    TempDir t("pack-files");
    const fs::path root = t / "p\xFF\xFE";
    put(root / "package.toml", "id = 1");
    auto f = Files::load(root);
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(f->files.at("package.toml"), "id = 1");
    auto missing = Files::load(t / "q\xFF");
    EXPECT_EQ(missing.error(), "no such package folder or file: " + (t / "q\xEF\xBF\xBD").string());
}

TEST(PackFiles, FolderLimits) {
    TempDir t("pack-files");
    const fs::path deep = t / "deep";
    fs::path p = deep;
    std::string prefix;
    for (int i = 0; i < 32; ++i) {
        p /= "d";
        prefix += "d/";
    }
    put(p / "f");
    EXPECT_TRUE(Files::from_dir(deep).ok());
    fs::create_directories(p / "e");
    EXPECT_EQ(Files::from_dir(deep).error(), "the package's folders nest deeper than 32 levels (at " + prefix + "e/)");

    const fs::path many = t / "many";
    fs::create_directories(many);
    for (int i = 0; i < 4096; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d", i);
        put(many / name);
    }
    EXPECT_EQ(Files::from_dir(many)->files.size(), 4096u);
    put(many / "f4095a");
    EXPECT_EQ(Files::from_dir(many).error(), "the package has more than 4096 files (at f4095a)");

    const fs::path big = t / "big";
    sparse(big / "a", 33554432);
    EXPECT_TRUE(Files::from_dir(big).ok());
    sparse(big / "b", 33554432);
    EXPECT_TRUE(Files::from_dir(big).ok());
    sparse(big / "c", 1);
    EXPECT_EQ(Files::from_dir(big).error(), "the package is larger than 64 MiB (at c)");
    fs::remove(big / "c");
    sparse(big / "a", 33554433);
    EXPECT_EQ(Files::from_dir(big).error(), "a is larger than 32 MiB");
}

// The hidden temporaries killed saves leave are no files of the package:
// not read, not reported, not counted against the caps. Names that only
// look alike are read as ever.
TEST(PackFiles, AWritersLeftoverTemporariesAreNotPartOfThePackage) {
    TempDir t("pack-files");
    const fs::path root = t / "pkg";
    put(root / "package.toml");
    put(root / "texts" / ".en.toml.4242.0.tmp", "half a fi");
    sparse(root / "maps" / ".terrain.png.77.12.tmp", 33554433);
    for (int i = 0; i < 3; ++i) sparse(root / "maps" / (".map.toml.9" + std::to_string(i) + ".0.tmp"), 33554432);
    // The older form without a count.
    put(root / "texts" / ".ru.toml.4242.tmp", "half");
    put(root / "texts" / ".notes.tmp");
    put(root / "texts" / ".a.1.x.tmp");
    auto f = Files::from_dir(root);
    ASSERT_TRUE(f.ok()) << f.error();
    std::string paths;
    for (const auto& [p, b] : f->files) paths += p + " ";
    EXPECT_EQ(paths, "package.toml texts/.a.1.x.tmp texts/.notes.tmp ");
    EXPECT_EQ(messages(*f), "");
}

TEST(PackFiles, LoadRefusals) {
    TempDir t("pack-files");
    EXPECT_EQ(Files::load("//server/share/pkg").error(),
              "//server/share/pkg is a network share: a package is read from this computer only");
    EXPECT_EQ(Files::load(t / "none").error(), "no such package folder or file: " + (t / "none").string());
    EXPECT_EQ(Files::load("/dev/null").error(), "/dev/null is not a package folder or a .mvpack file");
    sparse(t / "a.mvpack", 67108864);
    EXPECT_TRUE(Files::load(t / "a.mvpack").error().starts_with("not a zip archive: ")) << "opened";
    sparse(t / "a.mvpack", 67108865);
    EXPECT_EQ(Files::load(t / "a.mvpack").error(), (t / "a.mvpack").string() + " is larger than 64 MiB");
}

TEST(PackFiles, ZipEntries) {
    TempDir t("pack-files");
    const std::string zip =
        python_zip(t,
                   "[('package.toml', b'id'), ('a/./b', b'first'), ('a//b', b'second'), ('dir/', b''), "
                   "('../x', b''), ('/x', b''), ('a\\\\b', b''), ('c:/x', b''), ('.git/x', b''), ('.github/x', b'g'), "
                   "('pkg/package.toml', b'p'), ('ctl\\x01', b'')]");
    auto f = Files::from_zip(zip);
    ASSERT_TRUE(f.ok()) << f.error();
    std::string paths;
    for (const auto& [p, b] : f->files) paths += p + " ";
    EXPECT_EQ(paths, ".github/x a/b package.toml pkg/package.toml ");
    EXPECT_EQ(f->files.at("a/b"), "second");
    const std::string unsafe = ": unsafe path in the archive: absolute paths, `..` and backslashes are not allowed\n";
    EXPECT_EQ(messages(*f), "../x" + unsafe + "/x" + unsafe + "a\\b" + unsafe + "c:/x" + unsafe + "ctl\x01" + unsafe);
    EXPECT_EQ(f->refused.diagnostics[0].hint, "pack the package's folder as it is, without a parent folder entry");

    EXPECT_TRUE(Files::from_zip("not a zip").error().starts_with("not a zip archive: "));
    EXPECT_TRUE(Files::from_zip("").error().starts_with("not a zip archive: "));
}

TEST(PackFiles, ZipLimits) {
    TempDir t("pack-files");
    EXPECT_EQ(Files::from_zip(python_zip(t, "[('d%d/' % i, b'') for i in range(4096)] + [('f', b'x')]")).error(),
              "the package has more than 4096 entries");
    EXPECT_TRUE(Files::from_zip(python_zip(t, "[('d%d/' % i, b'') for i in range(4095)] + [('f', b'x')]")).ok());
    // The end record claiming one entry changes nothing: the central directory is counted.
    std::string lying = python_zip(t, "[('d%d/' % i, b'') for i in range(4096)] + [('f', b'x')]");
    lying[lying.size() - 14] = 1, lying[lying.size() - 13] = 0, lying[lying.size() - 12] = 1,
                         lying[lying.size() - 11] = 0;
    EXPECT_EQ(Files::from_zip(lying).error(), "the package has more than 4096 entries");
    // An unknown compression method is a read failure of that entry.
    std::string odd = python_zip(t, "[('f', b'some bytes')]");
    odd[8] = 99;
    odd[odd.find("PK\x01\x02") + 10] = 99;
    auto unknown = Files::from_zip(odd);
    EXPECT_TRUE(!unknown.ok() && unknown.error().starts_with("cannot read f: "))
        << (unknown.ok() ? "" : unknown.error());
    EXPECT_TRUE(Files::from_zip(python_zip(t, "[('a', 33554432), ('b', 33554432)]")).ok());
    EXPECT_EQ(Files::from_zip(python_zip(t, "[('a', 33554432), ('b', 33554432), ('c', 1)]")).error(),
              "the package is larger than 64 MiB (at c)");
    EXPECT_EQ(Files::from_zip(python_zip(t, "[('a', 33554433)]")).error(), "a is larger than 32 MiB");
    // A central directory that understates the sizes passes the check made
    // before reading, but not the reading: 80 MiB of zeros declared as 2 bytes.
    std::string understated = python_zip(t, "[('a', 41943040), ('b', 41943040)]");
    for (size_t at = understated.find("PK\x01\x02"); at != std::string::npos;
         at = understated.find("PK\x01\x02", at + 4))
        understated.replace(at + 24, 4, std::string("\x01\0\0\0", 4));
    EXPECT_FALSE(Files::from_zip(understated).ok());

    // Info-ZIP, with a folder entry and a file in it; then encrypted.
    const fs::path src = t / "src";
    put(src / "units" / "a.toml", "[[unit]]");
    const std::string cmd = "cd " + src.string() + " && zip -qr ../iz.zip units";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto iz = Files::from_zip(*platform::read_file(t / "iz.zip"));
    ASSERT_TRUE(iz.ok()) << iz.error();
    EXPECT_EQ(iz->files.size(), 1u);
    EXPECT_EQ(iz->files.at("units/a.toml"), "[[unit]]");

    const std::string crypt = "cd " + src.string() + " && zip -qr -P secret ../enc.zip units";
    ASSERT_EQ(std::system(crypt.c_str()), 0);
    EXPECT_EQ(Files::from_zip(*platform::read_file(t / "enc.zip")).error(),
              "cannot read units/a.toml: the entry is encrypted");
}
