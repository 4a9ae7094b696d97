#include "packages/pack/load/package.hpp"

#include <gtest/gtest.h>

using pack::files::Files;
using pack::load::Package;

namespace {

Files set(std::initializer_list<std::pair<const char*, std::string>> files) {
    Files f;
    for (const auto& [p, b] : files) f.insert(p, b);
    return f;
}

std::string lines(const pack::diag::Report& r) {
    std::string out = r.to_text();
    return out.substr(0, out.rfind('\n', out.size() - 2) + 1);
}

const std::string MANIFEST =
    "id = \"p\"\nversion = \"0.1.0\"\nformat = 1\ntitle = \"T\"\nauthor = \"A\"\nlicense = \"MIT\"\n";
const std::string UNIT = "[[unit]]\nid = \"u\"\nbase = \"qm:knight\"\nname = \"u.name\"\n";

}  // namespace

TEST(PackLoad, ReadsInOrderAndReportsInOrder) {
    Files f = set({
        {"package.toml", "id = \"p\"\ntitel = 1\n"},
        {"texts/en.toml", "greeting = \"Hi\"\n[menu]\nstart = \"Start\"\n"},
        {"texts/ru.toml", "count = 3\nname = \"x\"\n"},
        {"texts/.toml", ""},
        {"texts/en/old.toml", ""},
        {"texts/en.txt", ""},
        {"texts/en.ini", ""},
        {"units/a.toml", UNIT},
        {"units/sub/b.toml", "\n" + UNIT + UNIT},
        {"units/broken.toml", UNIT + "hits = [\n"},
        {"units/a.txt", ""},
        {"units/a.exe", ""},
        {"units/bad.toml", "\xFF\xFE"},
        {"items/i.toml", "[[item]]\nid = \"i\"\nbase = \"qm:item/ruby\"\nname = \"i.name\"\n"},
        {"triggers/readme.txt", ""},
        {"triggers/a.toml", "[[trigger]]\nid = \"A\"\nwhen = { event = \"game_start\" }\n"},
        {"dialogs/a.toml", "[[dialog]]\nid = \"d\"\ntitle = \"\"\ntext = \"\"\nspeaker = \"\"\n"},
        {"maps/m1/map.toml", ""},
        {"maps/m1/terrain.png", ""},
        {"maps/m1/extra/a.png", ""},
        {"maps/notes.txt", ""},
        {"maps/m1/art.ugs", ""},
        {"maps/m2/deep/x.qmm", ""},
    });
    pack::files::refuse(f.refused, "fifo", "not a regular file (a device, a pipe or a socket) is not read");
    auto [p, report] = Package::parse(std::move(f));
    EXPECT_EQ(p.report, report);
    EXPECT_EQ(lines(report),
              "error: fifo: not a regular file (a device, a pipe or a socket) is not read\n"
              "error: package.toml:2: unknown field `titel`, expected one of `id`, `version`, `format`, `title`, "
              "`description`, `author`, `license`, `base`, `requires`, `rules`, `imported_from` "
              "(hint: did you mean `title`?)\n"
              "warning: texts/.toml: not read: texts are texts/<lang>.toml\n"
              "warning: texts/en.txt: not read: texts are texts/<lang>.toml\n"
              "warning: texts/en/old.toml: not read: texts are texts/<lang>.toml\n"
              "error: texts/ru.toml: `count` must be a text (a string), not integer\n"
              "warning: units/a.txt: not read: units and items are .toml files\n"
              "error: units/bad.toml: not UTF-8 text (hint: save the file as UTF-8)\n"
              "error: units/broken.toml:5: " +
                  report.diagnostics[8].message +
                  "\n"
                  "error: triggers/a.toml:1: trigger id `A` is not valid (hint: use lowercase letters, digits and _)\n"
                  "error: dialogs/a.toml:1: empty reference (hint: a speaker is a unit: qm:<alias>)\n"
                  "warning: maps/m1/extra/a.png: not read: a map's files sit directly in its folder\n"
                  "warning: maps/notes.txt: not read: a map is maps/<id>/map.toml with maps/<id>/terrain.png\n"
                  "error: maps/m1/map.toml:1: missing field `title`\n");
    EXPECT_FALSE(p.manifest);
    EXPECT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts.at("en"), (pack::texts::Flat{{"greeting", "Hi"}, {"menu.start", "Start"}}));
    ASSERT_EQ(p.units.size(), 3u);
    EXPECT_EQ(p.units[0].file, "units/a.toml");
    EXPECT_EQ(p.units[0].line, 1u);
    EXPECT_EQ(p.units[1].file, "units/sub/b.toml");
    EXPECT_EQ(p.units[1].line, 2u);
    EXPECT_EQ(p.units[2].line, 6u);
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].value.base, pack::refs::Ref::item("ruby"));
    EXPECT_EQ(p.files.files.size(), 23u) << "the file set is kept whole";
    ASSERT_EQ(p.maps.size(), 1u);
    EXPECT_FALSE(p.maps.at("m1").map) << "a failing map.toml keeps its entry";
}

// Nested tables come out as dotted keys in byte order, wherever a key falls
// among those read before it; a dotted key that a quoted key spells too
// holds the text read last (the tables' keys are walked in byte order).
TEST(PackLoad, TextsAsDottedKeys) {
    const struct {
        const char* text;
        pack::texts::Flat want;
    } cases[] = {
        {"[a]\nx = \"X\"\ny = \"Y\"\n[b]\nz = \"Z\"\n", {{"a.x", "X"}, {"a.y", "Y"}, {"b.z", "Z"}}},
        {"a-b = \"AB\"\n[a]\nx = \"X\"\n", {{"a-b", "AB"}, {"a.x", "X"}}},
        {"\"menu.start\" = \"First\"\n[menu]\nstart = \"Later\"\nabout = \"About\"\n",
         {{"menu.about", "About"}, {"menu.start", "First"}}},
    };
    for (const auto& c : cases) {
        auto [p, report] = Package::parse(set({{"texts/en.toml", c.text}}));
        EXPECT_TRUE(report.diagnostics.empty()) << c.text << report.to_text();
        EXPECT_EQ(p.texts.at("en"), c.want) << c.text;
    }
}

TEST(PackLoad, ManifestAndQuietSets) {
    auto [p, report] = Package::parse(set({{"package.toml", MANIFEST}}));
    ASSERT_TRUE(p.manifest);
    EXPECT_EQ(p.manifest->id, "p");
    EXPECT_TRUE(report.diagnostics.empty());
    auto [q, none] = Package::parse(set({{"maps/m1/terrain.png", ""}, {"package.toml.bak", ""}}));
    EXPECT_FALSE(q.manifest);
    EXPECT_TRUE(none.diagnostics.empty());
    auto [r, far] = Package::parse(set({{"package.toml", MANIFEST + "qqqqqqqq = 1\n"}}));
    ASSERT_EQ(far.diagnostics.size(), 1u);
    EXPECT_FALSE(far.diagnostics[0].hint);
    EXPECT_EQ(far.diagnostics[0].line, 7u);
}

TEST(PackLoad, KeyLines) {
    const std::string text =
        "# gold = 1\n[vars]\n  gold\t= 5\ngold = 6\r\nsilver=1\n[gold]\ngold.x = 2\na b = 3\nk= =4\n";
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"gold", 3}, {"silver", 4 + 1}, {"vars", {}}, {"a b", 8}, {"a", {}},
        {"k=", 9},   {"k", 9},          {"x", {}},    {"#", {}},  {"# gold", 1},
    };
    pack::load::KeyLines once(text);
    for (const auto& [key, line] : cases) {
        EXPECT_EQ(pack::load::key_line(text, key), line) << key;
        EXPECT_EQ(once.find(key), line) << key;
    }
    EXPECT_EQ(pack::load::key_line("", "a"), std::nullopt);
}

// Where a story item names a name: within its table and its subtables,
// past its own id and map, and not in the next table; its first line when
// nothing there names it.
TEST(PackLoad, TheLineThatNamesANameInItsTable) {
    const std::string text =
        "[[trigger]]\nid = \"band\"\nmap = \"band\"\nthen = [\n  { army_goal = \"band\", patrol = [\n"
        "    [1, 2],\n  ] },\n]\n\n[[trigger.then]]\nremove_army = \"scout\"\n\n"
        "[[trigger]]\nid = \"next\"\nthen = [{ remove_army = \"far\" }]\n";
    struct Case {
        std::uint32_t table;
        const char* name;
        std::uint32_t line;
    };
    for (const Case& c : {Case{1, "band", 5}, Case{1, "scout", 11}, Case{1, "far", 1}, Case{1, "none", 1},
                          Case{13, "far", 15}, Case{13, "band", 13}})
        EXPECT_EQ(pack::load::naming_line(text, c.table, c.name), c.line) << c.table << " " << c.name;
}

TEST(PackLoad, HintsAndGameFiles) {
    using pack::load::unknown_key_hint;
    EXPECT_EQ(unknown_key_hint("unknown field `titel`, expected one of `id`, `title`"), "did you mean `title`?");
    EXPECT_EQ(unknown_key_hint("unknown field `zzz`, expected one of `aaa`"), std::nullopt);
    EXPECT_EQ(unknown_key_hint("unknown field `itme`, expected `item`"), std::nullopt);
    EXPECT_EQ(unknown_key_hint("unknown field `titel"), std::nullopt);
    EXPECT_EQ(unknown_key_hint("missing field `id`"), std::nullopt);
    EXPECT_EQ(unknown_key_hint("unknown field `Name`, expected one of `id`, `name`"), "did you mean `name`?");

    using pack::load::is_game_file;
    for (const char* yes : {"units/x.INI", "a.qmm", "m/x.Ugs", "b.exe", "c.dll", "d.lit", "e.spi"})
        EXPECT_TRUE(is_game_file(yes)) << yes;
    for (const char* no : {"units/x.inix", ".ini", "x.toml", "x.in", "ini", "x.png"})
        EXPECT_FALSE(is_game_file(no)) << no;
}
