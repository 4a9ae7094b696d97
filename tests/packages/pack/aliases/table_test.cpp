#include "packages/pack/aliases/table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/platform/read_file.hpp"

using pack::aliases::suggest;
using pack::aliases::table;
using pack::refs::Kind;

TEST(PackAliases, TableFromTheCompiledText) {
    const auto& t = table();
    EXPECT_EQ(t.unit.size(), 102u);
    EXPECT_EQ(t.item.size(), 167u);
    EXPECT_EQ(t.spell.size(), 33u);
    EXPECT_EQ(t.unit.at("knight"), 1u);
    EXPECT_EQ(t.unit.at("knight_2"), 15u);
    EXPECT_EQ(t.unit.at("plague_doctor"), 102u);
    EXPECT_EQ(t.item.at("family_relic"), 167u);
    EXPECT_EQ(t.spell.at("ritual_of_transfer"), 33u);
    EXPECT_FALSE(t.item.contains("knight"));
    // Every section numbers its lines 1, 2, 3, ...
    for (const auto* m : {&t.unit, &t.item, &t.spell}) {
        std::set<std::uint32_t> n;
        for (const auto& [a, v] : *m) n.insert(v);
        EXPECT_EQ(n.size(), m->size());
        EXPECT_EQ(*n.rbegin(), m->size());
    }
}

TEST(PackAliases, CompiledTextIsTheDataFile) {
    auto file = platform::read_file(std::string(MORVEK_SOURCE_DIR) + "/data/pack/qm-aliases.toml");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(*file, pack::aliases::EMBEDDED) << "run data/pack/make-aliases.py";
    EXPECT_TRUE(pack::aliases::EMBEDDED.starts_with("# "));
}

TEST(PackAliases, RacingFirstCallersShareOneTable) {
    std::vector<const pack::aliases::Table*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &table(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(PackAliases, ReadingRefusesFaults) {
    EXPECT_TRUE(pack::aliases::read_table("").ok());
    EXPECT_FALSE(pack::aliases::read_table("[units]\na = 1\n").ok());
    EXPECT_FALSE(pack::aliases::read_table("[unit]\na = -1\n").ok());
    EXPECT_FALSE(pack::aliases::read_table("[unit]\na = 4294967296\n").ok());
    EXPECT_FALSE(pack::aliases::read_table("[unit]\na = 1.0\n").ok());
    EXPECT_TRUE(pack::aliases::read_table("[spell]\na = 4294967295\n").ok());
}

TEST(PackAliases, SuggestAndDistance) {
    EXPECT_EQ(suggest(Kind::Unit, "Knight"), (std::vector<std::string>{"qm:knight", "qm:knight_2"}));
    EXPECT_TRUE(suggest(Kind::Unit, "zzzzzzzzzzzz").empty());
    EXPECT_EQ(suggest(Kind::Item, "healing_poton").at(0), "qm:item/healing_potion");
    for (const auto& s : suggest(Kind::Spell, "healin")) EXPECT_TRUE(s.starts_with("qm:spell/")) << s;
    EXPECT_LE(suggest(Kind::Unit, "guard").size(), 3u);
    // Ties in byte order of the alias: nun (27) and monk (31) lie 2 from "mun".
    const auto tie = suggest(Kind::Unit, "muk");
    ASSERT_GE(tie.size(), 1u);
    EXPECT_EQ(tie[0], "qm:monk");

    using pack::aliases::distance;
    EXPECT_EQ(distance("sunday", "saturday"), 3u);
    EXPECT_EQ(distance("", "abc"), 3u);
    EXPECT_EQ(distance("abc", "abc"), 0u);
    EXPECT_EQ(distance("caf\xC3\xA9", "cafe"), 2u);
}
