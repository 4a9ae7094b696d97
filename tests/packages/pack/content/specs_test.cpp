#include "packages/pack/content/specs.hpp"

#include <gtest/gtest.h>

#include "packages/pack/load/line.hpp"
#include "packages/pack/load/package.hpp"

using pack::content::read_items;
using pack::content::read_units;

namespace {

const std::string UNIT_KEYS =
    "`id`, `base`, `name`, `description`, `cost`, `hits`, `attack_blow`, `attack_shot`, "
    "`magic_power`, `defence_blow`, `defence_shot`, `protect_life`, `protect_death`, "
    "`protect_elemental`, `initiative`, `manevres`, `regen`, `vampirism`, `evasion`";

}  // namespace

TEST(PackSpecs, EntriesRead) {
    for (const char* empty : {"", "# only a comment\n", "unit = []\n"}) {
        auto f = read_units(empty);
        ASSERT_TRUE(f.ok()) << empty;
        EXPECT_TRUE(f->unit.empty());
    }
    const std::string text =
        "[[unit]]\nid = \"elf\"\nbase = \"qm:archer\"\nname = \"elf.name\"\n\n"
        "[[unit]]\nid = \"tank\"\nbase = \"elf\"\nname = \"tank.name\"\nhits = 0\ncost = -5\n"
        "evasion = 2147483647\nmanevres = -2147483648\ndescription = \"\"\n";
    auto f = read_units(text);
    ASSERT_TRUE(f.ok()) << f.error().message;
    ASSERT_EQ(f->unit.size(), 2u);
    const auto& elf = f->unit[0].value;
    EXPECT_EQ(elf.base, pack::refs::Ref::unit("archer"));
    EXPECT_FALSE(elf.hits);
    EXPECT_FALSE(elf.description);
    const auto& tank = f->unit[1].value;
    EXPECT_EQ(tank.base, pack::refs::Ref::of_local("elf"));
    EXPECT_EQ(tank.hits, 0);
    EXPECT_EQ(tank.cost, -5);
    EXPECT_EQ(tank.evasion, 2147483647);
    EXPECT_EQ(tank.manevres, -2147483648LL);
    EXPECT_EQ(tank.description, "");
    EXPECT_EQ(pack::load::line_of(text, f->unit[1].span.start), 6u);

    auto items = read_items("item = [{ id = \"cup\", base = \"qm:item/ritual_goblet\", name = \"n\", cost = 3 }]\n");
    ASSERT_TRUE(items.ok()) << items.error().message;
    EXPECT_EQ(items->item.at(0).value.cost, 3);
    EXPECT_EQ(items->item.at(0).value.base, pack::refs::Ref::item("ritual_goblet"));
}

TEST(PackSpecs, FailuresWithTheirLines) {
    const std::string head = "[[unit]]\nid = \"a\"\nbase = \"qm:knight\"\nname = \"n\"\n";
    struct Case {
        bool items;
        std::string text, message;
        std::uint32_t line;
        std::optional<std::string> hint;
    };
    const Case cases[] = {
        {false, head + "[[item]]\nid = \"b\"\n", "unknown field `item`, expected `unit`", 5, {}},
        {true, "[[unit]]\nid = \"b\"\n", "unknown field `unit`, expected `item`", 1, {}},
        {false, "[unit]\nid = \"a\"\n", "invalid type: map, expected a sequence", 1, {}},
        {false, "unit = [1]\n", "invalid type: integer `1`, expected struct UnitSpec", 1, {}},
        {true, "item = [[\"a\"]]\n", "invalid type: sequence, expected struct ItemSpec", 1, {}},
        {false, head + "description = { en = \"x\", ru = \"y\" }\n", "invalid type: map, expected a string", 5, {}},
        {false, head + "Name = \"x\"\n", "unknown field `Name`, expected one of " + UNIT_KEYS, 5,
         "did you mean `name`?"},
        {false, head + "hits = 2147483648\n", "invalid value: integer `2147483648`, expected i32", 5, {}},
        {false, head + "hits = 12.0\n", "invalid type: floating point `12.0`, expected i32", 5, {}},
        {false, head + "hits = \"12\"\n", "invalid type: string \"12\", expected i32", 5, {}},
        {false, "[[unit]]\nid = \"a\"\nname = \"n\"\n\nbase = \"\"\n", "empty reference", 5, {}},
        {false,
         "[[unit]]\nid = \"a\"\nbase = 3\nname = \"n\"\n",
         "invalid type: integer `3`, expected a string",
         3,
         {}},
        {false, head + "\n[[unit]]\nid = \"b\"\nbase = \"a\"\n", "missing field `name`", 6, {}},
        {false, "[[unit]]\nzzz = 1\nhits = \"x\"\n", "invalid type: string \"x\", expected i32", 3, {}},
        {false, "[[unit]]\nzzz = 1\nname = \"n\"\n", "unknown field `zzz`, expected one of " + UNIT_KEYS, 2, {}},
        {false, "zzz = 1\n[[unit]]\nid = 1\n", "invalid type: integer `1`, expected a string", 3, {}},
        {false, "aaa = 1\n[[unit]]\nid = 1\n", "unknown field `aaa`, expected `unit`", 1, {}},
        {false,
         "[[unit]]\nid = \"a\"\nbase = \"qm:units/x\"\n",
         "`qm:units/\xE2\x80\xA6` is not a kind: use qm:unit/, qm:item/ or qm:spell/",
         3,
         {}},
        {false, head + "hits = [\n", "", 5, {}},
    };
    for (const Case& c : cases) {
        std::optional<pack::read::Error> e;
        if (c.items) {
            auto r = read_items(c.text);
            ASSERT_FALSE(r.ok()) << c.text;
            e = r.error();
        } else {
            auto r = read_units(c.text);
            ASSERT_FALSE(r.ok()) << c.text;
            e = r.error();
        }
        if (!c.message.empty()) {
            EXPECT_EQ(e->message, c.message) << c.text;
        }
        ASSERT_TRUE(e->span) << c.text;
        EXPECT_EQ(pack::load::line_of(c.text, e->span->start), c.line) << c.text;
        EXPECT_EQ(pack::load::unknown_key_hint(e->message), c.hint) << c.text;
    }
}
