// The package rules' reports, finding by finding, in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "authoring/pack_tools/check/check.hpp"
#include "authoring/pack_tools/check/texts.hpp"
#include "authoring/pack_tools/compile/compile.hpp"
#include "support/child.hpp"
#include "support/source_dir.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using pack::diag::Severity;

struct Finding {
    Severity severity;
    std::string file;
    std::optional<std::uint32_t> line;
    std::string message;
    std::optional<std::string> hint;
    bool operator==(const Finding&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Finding& f) {
    return o << (f.severity == Severity::Error ? "error " : "warning ") << f.file << ":"
             << (f.line ? std::to_string(*f.line) : "-") << " " << f.message << " | " << f.hint.value_or("-");
}

constexpr const char* MANIFEST =
    "id = \"tales\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"pkg.title\"\nauthor = \"a\"\nlicense = \"MIT\"\n";
constexpr const char* TEXTS = "[pkg]\ntitle = \"Tales\"\n[u]\nname = \"U\"\n";

using FileSet = std::map<std::string, std::string>;

// The findings past the reader's own.
std::vector<Finding> findings(FileSet files) {
    pack::files::Files f;
    f.files = std::move(files);
    const auto p = pack::load::Package::parse(std::move(f)).first;
    const auto report = pack_tools::check::check(p);
    std::vector<Finding> out;
    for (std::size_t i = p.report.diagnostics.size(); i < report.diagnostics.size(); ++i) {
        const auto& d = report.diagnostics[i];
        out.push_back({d.severity, d.file, d.line, d.message, d.hint});
    }
    return out;
}

FileSet with(std::string manifest_tail, FileSet more = {}) {
    FileSet f{{"package.toml", std::string(MANIFEST) + manifest_tail}, {"texts/en.toml", TEXTS}};
    for (auto& [k, v] : more) f[k] = v;
    return f;
}

std::string units(const std::vector<std::pair<std::string, std::string>>& list) {
    std::string out;
    for (const auto& [id, base] : list)
        out += "[[unit]]\nid = \"" + id + "\"\nbase = \"" + base + "\"\nname = \"u.name\"\n";
    return out;
}

const auto E = Severity::Error;
const auto W = Severity::Warning;

TEST(PackCheck, TheEmptyPackageHasTwoErrors) {
    EXPECT_EQ(findings({}),
              (std::vector<Finding>{{E, "", std::nullopt, "package.toml is missing",
                                     "every package has a package.toml at its top"},
                                    {E, "", std::nullopt, "the package has no texts/<lang>.toml",
                                     "add texts/en.toml (or any one language) with the texts the package uses"}}));
}

TEST(PackCheck, PackageLayoutAndManifest) {
    struct Case {
        const char* name;
        FileSet files;
        std::vector<Finding> want;
    };
    const std::string top_hint =
        "the top level holds: package.toml, README.md, LICENSE, texts/ units/ items/ maps/ dialogs/ triggers/ art/ "
        "scripts/";
    const std::vector<Case> cases = {
        {"clean", with(""), {}},
        {"hidden and skipped", with("", {{".git/config", "x"}, {".hidden", "x"}, {"gaps.md", "x"}}), {}},
        {"unknown entries",
         with("", {{"notes.txt", "x"}, {"junk/a", "x"}, {"junk/b", "x"}, {"maps", "x"}}),
         {{W, "junk", std::nullopt, "unknown entry `junk`: it is not part of the package and is not read", top_hint},
          {W, "maps", std::nullopt, "unknown entry `maps`: it is not part of the package and is not read", top_hint},
          {W, "notes.txt", std::nullopt, "unknown entry `notes.txt`: it is not part of the package and is not read",
           top_hint}}},
        {"game file",
         with("", {{"units/x.lit", "x"}}),
         {{E, "units/x.lit", std::nullopt, "original game files are not allowed in a package",
           "remove it: a package refers to the base game with qm: ids and never ships its files"}}},
        {"format",
         {{"package.toml",
           "id = \"tales\"\nversion = \"1.0.0\"\nformat = 2\ntitle = \"pkg.title\"\nauthor = \"a\"\nlicense = "
           "\"mit\"\n"},
          {"texts/en.toml", TEXTS}},
         {{E, "package.toml", 3, "format is 2; this Morvek reads format 1", "set format = 1"},
          {E, "package.toml", 6, "license is \"mit\"; packages are MIT-licensed", "set license = \"MIT\""}}},
        {"id and base",
         {{"package.toml",
           "id = \"My-Pack\"\nversion = \"1.0\"\nformat = 1\ntitle = \"pkg.title\"\nauthor = \"a\"\n"
           "license = \"MIT\"\nbase = \"vanilla\"\n"},
          {"texts/en.toml", TEXTS}},
         {{E, "package.toml", 2, "version \"1.0\" is not x.y.z", "use three numbers, e.g. \"0.1.0\""},
          {E, "package.toml", 1, "id \"My-Pack\" is not a package id",
           "use lowercase letters, digits and -, e.g. \"hello-story\""},
          {W, "package.toml", 7, "base \"vanilla\" is not one of hearthmend, tidewrack",
           "check the name of the base package"}}},
        {"title without text",
         {{"package.toml", MANIFEST}, {"texts/en.toml", "[pkg]\nother = \"x\"\n"}, {"texts/ru.toml", TEXTS}},
         {{W, "package.toml", 4, "text key `pkg.title` has no text in en",
           "add it to texts/en.toml: [pkg] title = \"\u2026\""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(findings(c.files), c.want) << c.name;
}

TEST(PackCheck, UnitIdsBasesAndCycles) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> units;
        std::vector<Finding> want;
    };
    const std::string f = "units/u.toml";
    const std::vector<Case> cases = {
        {"good", {{"a", "qm:knight"}, {"b", "a"}}, {}},
        {"duplicate and bad id",
         {{"a", "qm:knight"}, {"A", "qm:knight"}, {"a", "qm:knight"}},
         {{E, f, 5, "unit id \"A\" is not valid", "use lowercase letters, digits and _, e.g. dawn_knight"},
          {E, f, 9, "duplicate unit id `a`", "already defined at units/u.toml:1"}}},
        {"missing local",
         {{"a", "zed"}},
         {{E, f, 1, "base `zed`: no unit with this id in the package",
           "define it in units/*.toml, or base on a qm: alias"}}},
        {"own package",
         {{"a", "tales:b"}, {"b", "qm:knight"}},
         {{E, f, 1, "base `tales:b` names this package", "write it as `b`"}}},
        {"not required",
         {{"a", "elves-pack:archer"}},
         {{E, f, 1, "base `elves-pack:archer`: package `elves-pack` is not in requires",
           "add \"elves-pack@^1.0\" to requires in package.toml"}}},
        {"cycle once",
         {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"d", "a"}},
         {{E, f, 1, "base cycle: a -> b -> c -> a", "a unit cannot be based on itself, directly or through others"}}},
        {"self",
         {{"x", "x"}},
         {{E, f, 1, "base cycle: x -> x", "a unit cannot be based on itself, directly or through others"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(findings(with("", {{"units/u.toml", units(c.units)}})), c.want) << c.name;

    auto elves =
        findings(with("requires = [\"elves-pack@^1.0\"]\n", {{"units/u.toml", units({{"a", "elves-pack:archer"}})}}));
    EXPECT_TRUE(elves.empty()) << elves.front();
}

TEST(PackCheck, AliasKindsAndSuggestions) {
    const auto one = [](std::string file, std::string body) {
        auto f = findings(with("", {{file, body}}));
        EXPECT_EQ(f.size(), 1u);
        return f.empty() ? Finding{} : f.front();
    };
    const auto misspelt = one("units/u.toml", units({{"a", "qm:knigt"}}));
    EXPECT_EQ(misspelt.message, "unknown base `qm:knigt`: no unit has the alias `knigt`");
    EXPECT_EQ(misspelt.hint.value_or("").rfind("closest: qm:knight", 0), 0u) << *misspelt.hint;

    const auto spell = one("units/u.toml", units({{"a", "qm:spell/fog"}}));
    EXPECT_EQ(spell.message, "a unit can only be based on a unit, not on `qm:spell/fog`");

    const auto item = one("items/i.toml", "[[item]]\nid = \"s\"\nbase = \"qm:knight\"\nname = \"u.name\"\n");
    EXPECT_EQ(item.message, "an item can only be based on an item, not on `qm:knight`");
}

TEST(PackCheck, CountsExtTablesAndBattles) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 56; ++i) many.emplace_back("u" + std::to_string(i), "qm:knight");
    auto f = findings(with("", {{"units/u.toml", units(many)}}));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], (Finding{E, "units/u.toml", 55 * 4 + 1, "the package has 56 units: 55 at most",
                             "a troop slot holds a unit id in one byte, so a package's units are ids 200 to 254"}));
    many.pop_back();
    EXPECT_TRUE(findings(with("", {{"units/u.toml", units(many)}})).empty());

    pack_tools::check::Scripts scripts{{"scripts/siege.lua", ""}};
    EXPECT_EQ(pack_tools::check::rules_problem(scripts, "qm"), std::nullopt);
    EXPECT_EQ(pack_tools::check::rules_problem(scripts, "lua:siege"), std::nullopt);
    EXPECT_EQ(pack_tools::check::rules_problem({}, "lua:siege"), "the package has no scripts/siege.lua");
    EXPECT_EQ(pack_tools::check::rules_problem(scripts, "lua:"), "the battle `lua:` is not `qm` or `lua:<script>`");

    EXPECT_EQ(pack_tools::check::stanza("greeting"), "greeting = \"\u2026\"");
    EXPECT_EQ(pack_tools::check::stanza("units.knight.name"), "[units.knight] name = \"\u2026\"");
}

// The story rules run over the whole package once, and every map whose
// terrain reads checks the story's references to it; a map without terrain
// still checks its greeters.
TEST(PackCheck, TheStoryIsJudgedAndEachMapChecksItsReferences) {
    const std::string map =
        "title = \"pkg.title\"\nstart_date = \"1300-04-01\"\n"
        "relations = [[3, 0, 0, 0], [0, 3, 0, 0], [0, 0, 3, 0], [0, 0, 0, 3]]\n"
        "victory = { kind = \"defeat_all\" }\n[hero]\ncell = [1, 1]\nclasses = [\"knight\"]\n"
        "gold = 0\nmana = 0\n"
        "[[army]]\nid = \"guard\"\nname = \"pkg.title\"\ncell = [6, 6]\nfaction = \"enemy\"\n"
        "model = \"bandits\"\ntroops = [{ unit = \"qm:swordsman\", count = 2 }]\n";
    const std::string story =
        "[[trigger]]\nid = \"beaten\"\nmap = \"keep\"\n"
        "when = { event = \"army_defeated\", army = \"gaurd\" }\nthen = [{ victory = true }]\n\n"
        "[[trigger]]\nid = \"lost\"\nmap = \"marka\"\nwhen = { event = \"game_start\" }\n"
        "then = [{ victory = true }]\n";
    FileSet files = with("", {{"maps/keep/map.toml", map},
                              {"maps/keep/terrain.png", morvek_test::pack_compile::terrain_png(50, 50)},
                              {"triggers/story.toml", story}});
    std::vector<std::string> said;
    for (const auto& f : findings(files)) said.push_back(f.file + " " + f.message + " | " + f.hint.value_or("-"));
    const std::vector<std::string> want = {
        "triggers/story.toml no map `marka` in the package | its maps are: keep",
        "triggers/story.toml no army `gaurd` in map `keep` | did you mean `guard`?",
    };
    for (const auto& w : want)
        EXPECT_NE(std::find(said.begin(), said.end(), w), said.end()) << w << ::testing::PrintToString(said);
    // The story's finding comes before the map's, as the rules run.
    const auto story_at = std::find(said.begin(), said.end(), want[0]);
    const auto map_at = std::find(said.begin(), said.end(), want[1]);
    EXPECT_LT(story_at, map_at);

    // Without a terrain picture the map's references are not checked.
    files.erase("maps/keep/terrain.png");
    said.clear();
    for (const auto& f : findings(files)) said.push_back(f.file + " " + f.message + " | " + f.hint.value_or("-"));
    EXPECT_EQ(std::find(said.begin(), said.end(), want[1]), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(), want[0]), said.end());
}

// The example package's files as they are on disk.
FileSet example_files() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod";
    FileSet out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = morvek_test::read_file(e.path());
    return out;
}

// A dialog choice opening a dialog no file has: said once, with its hint
// whole, though both the rules and the story's compiler meet it.
TEST(PackCheck, AMissingDialogIsSaidOnceWithItsWholeHint) {
    FileSet files = example_files();
    std::string& road = files.at("dialogs/road.toml");
    const std::string pay = "then = [{ give_gold = -100 }]";
    ASSERT_NE(road.find(pay), std::string::npos);
    road.replace(road.find(pay), pay.size(), "then = [{ give_gold = -100 }, { dialog = \"nowhere\" }]");
    std::vector<Finding> nowhere;
    for (const auto& f : findings(files))
        if (f.message.find("no dialog `nowhere`") != std::string::npos) nowhere.push_back(f);
    ASSERT_EQ(nowhere.size(), 1u) << ::testing::PrintToString(nowhere);
    EXPECT_EQ(nowhere[0].hint, "the dialogs are: road");
    // A code's hint taken from its explanation is one whole sentence.
    EXPECT_EQ(pack_tools::check::first_sentence("A trigger refers to a key that the package or the\ninstall does not "
                                                "define.\nFix: use it."),
              "A trigger refers to a key that the package or the install does not define.");
}

// A NUL in a text would cut the text short in the map file, which refuses
// to hold one: the rules name the key and its line, and the compiler hands
// no such text on.
TEST(PackCheck, ATextHoldingANulIsRefused) {
    struct Case {
        const char* file;
        const char* was;
        const char* becomes;
        const char* key;
        std::uint32_t line;
        bool in_map;  // a text of the compiled map itself
    };
    const Case cases[] = {
        {"texts/en.toml", "title = \"The Road\"", "title = \"The\\u0000Road\"", "map.title", 12, true},
        {"texts/en.toml", "text = \"A band holds", "text = \"A band\\u0000 holds", "dialog.road.text", 21, false},
        {"texts/ru.toml", "title = \"\u041a\u0430", "title = \"\\u0000\u041a\u0430", "package.title", 2, false},
    };
    EXPECT_EQ(findings(example_files()), std::vector<Finding>{}) << "the example checks clean";
    for (const Case& c : cases) {
        FileSet files = example_files();
        std::string& text = files[c.file];
        const std::size_t at = text.find(c.was);
        ASSERT_NE(at, std::string::npos) << c.was;
        text.replace(at, std::string(c.was).size(), c.becomes);
        EXPECT_EQ(findings(files),
                  (std::vector<Finding>{{E, c.file, c.line, std::string("text `") + c.key + "` holds a NUL character",
                                         "remove the \\u0000 from the text"}}))
            << c.key;
        pack::files::Files f;
        f.files = files;
        const auto p = pack::load::Package::parse(std::move(f)).first;
        const auto compiled =
            pack_tools::compile::compile_map(p, pack_tools::compile::BaseTables::builtin(), "en", "hello");
        if (c.in_map) {
            ASSERT_FALSE(compiled.ok()) << c.key;
            EXPECT_NE(compiled.error().to_text().find("text key `map.title` holds a NUL character"), std::string::npos)
                << compiled.error().to_text();
        } else {
            ASSERT_TRUE(compiled.ok()) << compiled.error().to_text();
        }
    }
}

}  // namespace
