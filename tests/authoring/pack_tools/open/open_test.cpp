// Opening a package from disk: the map chosen, the failure texts, the hash
// of its files and the story seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "authoring/pack_tools/open/open.hpp"
#include "game/rules/triggers/compile.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using morvek_test::TempDir;
using morvek_test::pack_compile::terrain_png;

constexpr const char* MANIFEST =
    "id = \"tales\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"pkg.title\"\nauthor = \"a\"\nlicense = \"MIT\"\n";
constexpr const char* BAND_MAP =
    "title = \"map.title\"\nstart_date = \"1300-04-01\"\n"
    "relations = [[1, 0, 0, -1], [0, 1, 0, 0], [0, 0, 1, 0], [-1, 0, 0, 1]]\n"
    "victory = { kind = \"defeat_all\" }\n"
    "hero = { cell = [1, 1], classes = [\"knight\"], gold = 100, mana = 5, troops = [] }\n"
    "[[army]]\nid = \"band\"\nname = \"map.title\"\ncell = [20, 20]\nfaction = \"enemy\"\n"
    "model = \"bandits\"\ntroops = [{ unit = \"qm:swordsman\", count = 3 }]\n";

std::map<std::string, std::string> package_files() {
    return {{"package.toml", MANIFEST},    {"texts/en.toml", "[map]\ntitle = \"The Ford\"\n[pkg]\ntitle = \"Tales\"\n"},
            {"maps/b/map.toml", BAND_MAP}, {"maps/b/terrain.png", terrain_png(100, 100)},
            {"maps/a/map.toml", BAND_MAP}, {"maps/a/terrain.png", terrain_png(50, 50)}};
}

void write(const fs::path& top, const std::map<std::string, std::string>& files) {
    for (const auto& [path, bytes] : files) {
        fs::create_directories((top / path).parent_path());
        std::ofstream(top / path, std::ios::binary) << bytes;
    }
}

pack::files::Files set_of(std::map<std::string, std::string> files) {
    pack::files::Files f;
    f.files = std::move(files);
    return f;
}

TEST(PackOpen, WithoutAMapIdTheSmallestIdOpens) {
    TempDir t("open");
    write(t.path(), package_files());
    auto o = pack_tools::open::open(t.path(), std::nullopt, "en", nullptr);
    ASSERT_TRUE(o.ok()) << o.error();
    EXPECT_EQ(o->map, "a");
    EXPECT_EQ(o->scenario.header.width, 50u);
    EXPECT_EQ(o->id, "tales");
    EXPECT_EQ(o->hash, pack_tools::open::package_hash(*pack::files::Files::load(t.path())));
    const auto ref = std::get<rules::save::PackRef>(o->origin());
    EXPECT_EQ(ref.path, t.path().string());
    EXPECT_EQ(ref.hash, o->hash);
    EXPECT_EQ(ref.map, "a");

    auto b = pack_tools::open::open(t.path(), std::string("b"), "en", nullptr);
    ASSERT_TRUE(b.ok()) << b.error();
    EXPECT_EQ(b->scenario.header.width, 100u);
}

TEST(PackOpen, FailuresAreOneText) {
    TempDir t("open");
    auto files = package_files();
    files["package.toml"] = std::string(MANIFEST) + "base = \"vanilla\"\n";
    write(t / "warned", files);
    EXPECT_TRUE(pack_tools::open::open(t / "warned", std::nullopt, "en", nullptr).ok());

    files["package.toml"] =
        "id = \"tales\"\nversion = \"1.0.0\"\nformat = 2\ntitle = \"pkg.title\"\nauthor = \"a\"\n"
        "license = \"MIT\"\nbase = \"vanilla\"\n";
    write(t / "bad", files);
    auto bad = pack_tools::open::open(t / "bad", std::nullopt, "en", nullptr);
    ASSERT_FALSE(bad.ok());
    const std::string head = (t / "bad").string() + " does not check:\n";
    EXPECT_EQ(bad.error().substr(0, head.size()), head);
    EXPECT_NE(bad.error().find("format is 2; this Morvek reads format 1"), std::string::npos);
    EXPECT_NE(bad.error().find("base \"vanilla\""), std::string::npos);  // warnings come along

    write(t / "nomap", {{"package.toml", MANIFEST}, {"texts/en.toml", "[pkg]\ntitle = \"x\"\n"}});
    auto none = pack_tools::open::open(t / "nomap", std::nullopt, "en", nullptr);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "the package has no map (maps/<id>/map.toml)");

    auto missing = pack_tools::open::open(t / "nowhere", std::nullopt, "en", nullptr);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().rfind((t / "nowhere").string() + ": ", 0), 0u) << missing.error();

    auto unknown = pack_tools::open::open(t / "warned", std::string("zz"), "en", nullptr);
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().find("no map `zz`"), std::string::npos) << unknown.error();
}

TEST(PackOpen, TheHashFollowsNamesAndBytes) {
    EXPECT_EQ(pack_tools::open::package_hash(set_of({})), 0xcbf29ce484222325ull);
    const auto base = pack_tools::open::package_hash(set_of(package_files()));
    auto renamed = package_files();
    renamed["texts/en2.toml"] = renamed.at("texts/en.toml");
    renamed.erase("texts/en.toml");
    EXPECT_NE(pack_tools::open::package_hash(set_of(renamed)), base);
    auto changed = package_files();
    changed["maps/a/map.toml"][0] = 'T';
    EXPECT_NE(pack_tools::open::package_hash(set_of(changed)), base);

    // A folder and its archive hold the same files.
    TempDir t("open");
    write(t / "pkg", package_files());
    const std::string cmd = "cd " + (t / "pkg").string() +
                            " && python3 -c \"import zipfile, os\n"
                            "z = zipfile.ZipFile('../p.mvpack', 'w')\n"
                            "for d, _, fs in os.walk('.'):\n"
                            "    for f in fs: z.write(os.path.join(d, f), os.path.relpath(os.path.join(d, f), '.'))\n"
                            "z.close()\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto folder = pack_tools::open::open(t / "pkg", std::nullopt, "en", nullptr);
    auto archive = pack_tools::open::open(t / "p.mvpack", std::nullopt, "en", nullptr);
    ASSERT_TRUE(folder.ok()) << folder.error();
    ASSERT_TRUE(archive.ok()) << archive.error();
    EXPECT_EQ(folder->hash, base);
    EXPECT_EQ(archive->hash, base);
    EXPECT_EQ(archive->scenario, folder->scenario);
}

TEST(PackOpen, SeedsAreOddAndStable) {
    for (const char* id : {"", "a", "tales", "hello-story"})
        for (const char* map : {"", "a", "m1"}) {
            const auto s = rules::triggers::compile::story_seed(id, map);
            EXPECT_EQ(s & 1u, 1u);
            EXPECT_EQ(s, rules::triggers::compile::story_seed(id, map));
        }
}

}  // namespace
