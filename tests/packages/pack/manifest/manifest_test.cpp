#include "packages/pack/manifest/manifest.hpp"

#include <gtest/gtest.h>

#include "packages/pack/load/line.hpp"
#include "packages/pack/load/package.hpp"

using pack::manifest::read_manifest;

namespace {

const std::string BASE =
    "id = \"hello-story\"\nversion = \"0.1.0\"\nformat = 1\ntitle = \"Hello\"\n"
    "author = \"Ann\"\nlicense = \"MIT\"\n";

}  // namespace

TEST(PackManifest, DefaultsOfAShortManifest) {
    auto m = read_manifest(BASE);
    ASSERT_TRUE(m.ok()) << m.error().message;
    EXPECT_EQ(m->base, "hearthmend");
    EXPECT_EQ(m->rules, "qm");
    EXPECT_TRUE(m->requires_.empty());
    EXPECT_FALSE(m->description);
    EXPECT_FALSE(m->imported_from);
    auto full = read_manifest(BASE + "requires = [\"elves-pack@^1.0\"]\nbase = \"\"\nimported_from = \"a.qmm\"\n");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full->requires_, std::vector<std::string>{"elves-pack@^1.0"});
    EXPECT_EQ(full->base, "");
    EXPECT_EQ(full->imported_from, "a.qmm");
}

TEST(PackManifest, FailuresWithTheirLines) {
    const std::string all =
        "`id`, `version`, `format`, `title`, `description`, `author`, `license`, `base`, "
        "`requires`, `rules`, `imported_from`";
    struct Case {
        std::string text, message;
        std::uint32_t line;
        std::optional<std::string> hint;
    };
    const Case cases[] = {
        {"", "missing field `id`", 1, {}},
        {"\n\n" + BASE.substr(0, BASE.find("license")), "missing field `license`", 1, {}},
        {"id = \"a\"\nname = \"x\"\n", "unknown field `name`, expected one of " + all, 2, "did you mean `base`?"},
        {"id = \"a\"\ntitel = \"x\"\n", "unknown field `titel`, expected one of " + all, 2, "did you mean `title`?"},
        {BASE + "zzz = 1\nformat2 = 0\n", "unknown field `format2`, expected one of " + all, 8,
         "did you mean `format`?"},
        {"zzz = 1\nformat = \"1\"\n", "invalid type: string \"1\", expected u32", 2, {}},
        {"format = \"1\"\naaa = 1\n", "unknown field `aaa`, expected one of " + all, 2, {}},
        {"version = 1.0\n", "invalid type: floating point `1.0`, expected a string", 1, {}},
        {"\nformat = -1\n", "invalid value: integer `-1`, expected u32", 2, {}},
        {"format = 4294967296\n", "invalid value: integer `4294967296`, expected u32", 1, {}},
        {"requires = \"elves@1\"\n", "invalid type: string \"elves@1\", expected a sequence", 1, {}},
        {"requires = [\n\"a@1\",\n2]\n", "invalid type: integer `2`, expected a string", 3, {}},
        {"id = \"a\"\nid = \"b\"\n", "", 2, {}},
    };
    for (const Case& c : cases) {
        auto m = read_manifest(c.text);
        ASSERT_FALSE(m.ok()) << c.text;
        if (!c.message.empty()) {
            EXPECT_EQ(m.error().message, c.message) << c.text;
        }
        ASSERT_TRUE(m.error().span);
        EXPECT_EQ(pack::load::line_of(c.text, m.error().span->start), c.line) << c.text;
        EXPECT_EQ(pack::load::unknown_key_hint(m.error().message), c.hint) << c.text;
    }
    for (const char* f : {"format = 0\n", "format = 7\n"}) {
        auto m = read_manifest(BASE.substr(0, BASE.find("format")) + f + BASE.substr(BASE.find("title")));
        EXPECT_TRUE(m.ok()) << f;
    }
    EXPECT_TRUE(read_manifest(BASE + "requires = []\n").ok());
}

TEST(PackManifest, Versions) {
    for (const char* yes : {"1.2.3", "0.0.0", "01.002.3", "12345678901.0.0"})
        EXPECT_TRUE(pack::manifest::valid_version(yes)) << yes;
    for (const char* no : {"1.2", "1.2.3.4", "1..3", "1.2.", "", "+1.2.3", "1.2.3-beta", " 1.2.3"})
        EXPECT_FALSE(pack::manifest::valid_version(no)) << no;
}

TEST(PackManifest, Requirements) {
    using pack::manifest::parse_requirement;
    auto r = parse_requirement("elves-pack@^1.0");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->first, "elves-pack");
    EXPECT_EQ(r->second, "^1.0");
    for (const char* req : {"*", "1", ">=1.2.3", "=2", "~0.3", "<=1", "<1.2", ">1"}) {
        auto ok = parse_requirement(std::string("elves-pack@") + req);
        ASSERT_TRUE(ok.ok()) << req;
        EXPECT_EQ(ok->second, req);
    }
    const std::string id = " is not a package id: use lowercase letters, digits and - only";
    const std::string version = " is not a version requirement: use *, or an operator and a version such as ^1.0";
    const std::pair<const char*, std::string> refused[] = {
        {"elves-pack", "`elves-pack`: write it as id@version, e.g. elves-pack@^1.0"},
        {"Elves@^1.0", "`Elves`" + id},
        {"elves_pack@^1.0", "`elves_pack`" + id},
        {"@^1.0", "``" + id},
        {"Elves@bad", "`Elves`" + id},
        {"elves@", "``" + version},
        {"elves@^", "`^`" + version},
        {"elves@^*", "`^*`" + version},
        {"elves@==1.0", "`==1.0`" + version},
        {"elves@^1.0.0.0", "`^1.0.0.0`" + version},
        {"elves@^1.2.", "`^1.2.`" + version},
        {"elves@^1.0-beta", "`^1.0-beta`" + version},
        {"elves@^1.0@2", "`^1.0@2`" + version},
    };
    for (const auto& [in, message] : refused) {
        auto e = parse_requirement(in);
        ASSERT_FALSE(e.ok()) << in;
        EXPECT_EQ(e.error(), message) << in;
    }
}
