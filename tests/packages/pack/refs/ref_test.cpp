#include "packages/pack/refs/ref.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

using pack::refs::Kind;
using pack::refs::Ref;

TEST(PackRef, ReadsTheThreeForms) {
    struct Case {
        const char* in;
        Ref want;
        const char* text;
    };
    const Case cases[] = {
        {"qm:knight", Ref::unit("knight"), "qm:knight"},
        {"qm:unit/knight", Ref::unit("knight"), "qm:knight"},
        {"qm:item/healing_potion", Ref::item("healing_potion"), "qm:item/healing_potion"},
        {"qm:spell/lightning", Ref::spell("lightning"), "qm:spell/lightning"},
        {"elves-pack:elf_archer", Ref{Ref::Package{"elves-pack", "elf_archer"}}, "elves-pack:elf_archer"},
        {"elf_archer", Ref::of_local("elf_archer"), "elf_archer"},
    };
    for (const Case& c : cases) {
        auto r = Ref::parse(c.in);
        ASSERT_TRUE(r.ok()) << c.in << ": " << r.error();
        EXPECT_EQ(*r, c.want) << c.in;
        EXPECT_EQ(r->text(), c.text) << c.in;
    }
}

TEST(PackRef, RefusesWithTheFirstFailingRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty reference"},
        {"qm:units/knight", "`qm:units/\xE2\x80\xA6` is not a kind: use qm:unit/, qm:item/ or qm:spell/"},
        {"qm:/knight", "`qm:/\xE2\x80\xA6` is not a kind: use qm:unit/, qm:item/ or qm:spell/"},
        {"qm:", "`qm:`: the alias must be lowercase letters, digits and _"},
        {"qm:unit/", "`qm:unit/`: the alias must be lowercase letters, digits and _"},
        {"qm:Knight", "`qm:Knight`: the alias must be lowercase letters, digits and _"},
        {"qm:unit/knight/2", "`qm:unit/knight/2`: the alias must be lowercase letters, digits and _"},
        {"qm:item/healing potion", "`qm:item/healing potion`: the alias must be lowercase letters, digits and _"},
        {"QM:knight", "`QM` is not a package id: use lowercase letters, digits and - only"},
        {"elves_pack:elf_archer", "`elves_pack` is not a package id: use lowercase letters, digits and - only"},
        {":elf_archer", "`` is not a package id: use lowercase letters, digits and - only"},
        {"elves-pack:", "`elves-pack:`: the id must be lowercase letters, digits and _"},
        {"elves-pack:elf-archer", "`elves-pack:elf-archer`: the id must be lowercase letters, digits and _"},
        {"a:b:c", "`a:b:c`: the id must be lowercase letters, digits and _"},
        {"Elf_archer", "`Elf_archer` is not an id: use lowercase letters, digits and _ only"},
        {"elf-archer", "`elf-archer` is not an id: use lowercase letters, digits and _ only"},
        {"elf archer", "`elf archer` is not an id: use lowercase letters, digits and _ only"},
        {" elf_archer", "` elf_archer` is not an id: use lowercase letters, digits and _ only"},
        {"caf\xC3\xA9", "`caf\xC3\xA9` is not an id: use lowercase letters, digits and _ only"},
    };
    for (const auto& [in, message] : cases) {
        auto r = Ref::parse(in);
        ASSERT_FALSE(r.ok()) << in;
        EXPECT_EQ(r.error(), message) << in;
    }
}

TEST(PackRef, TextFormReadsBackEqual) {
    std::mt19937 rng(67);
    const std::string alphabet = "abz09_-:/qm";
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        if (i % 3 == 0) s = "qm:";
        const int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) s += alphabet[rng() % alphabet.size()];
        auto r = Ref::parse(s);
        if (!r.ok()) continue;
        ++accepted;
        auto back = Ref::parse(r->text());
        ASSERT_TRUE(back.ok()) << s;
        EXPECT_EQ(*back, *r) << s;
    }
    EXPECT_GT(accepted, 1000);
}
