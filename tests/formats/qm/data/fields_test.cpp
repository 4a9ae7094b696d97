#include "formats/qm/data/fields.hpp"

#include <gtest/gtest.h>

#include "core/diag/quiet.hpp"
#include "formats/qm/data/bonus.hpp"
#include "formats/qm/data/vocab.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/units.hpp"
#include "source_files.hpp"

namespace {

using namespace qm::data;
using test_tables::source_ini;

TEST(Fields, ReadingRulesAndWarnings) {
    const auto ini = source_ini({
        "[Кнехт]",
        "Name=Кнехт",
        "Cost=5",
        "Cost=",
        "Gold=12abc3",
        "Magic=lifemagic",
        "Bonus=VampirsGist",
        "d-Hits=0",
        "d-Regen=7",
        "Goal=3,,7",
        "Goal2=",
        "Kept=1",
        "Kept=2",
        "Kept=",
        "Blank=",
    });
    const Fields f(ini.sections.at(0));
    EXPECT_EQ(f.text("Name"), "Кнехт");
    EXPECT_EQ(f.text("Missing"), "");
    EXPECT_EQ(f.integer("Cost"), 0);  // the later, empty entry counts
    EXPECT_EQ(f.opt_int("Cost"), std::nullopt);
    EXPECT_EQ(f.opt_int("Gold"), 123);
    EXPECT_EQ(f.enum_opt("Magic", MagicKind::parse), std::nullopt);
    EXPECT_EQ(f.enum_opt("Bonus", Bonus::known_token), Bonus(Bonus::VampirsGist));
    EXPECT_EQ(f.mods("d-"), (Mods{{Stat::Hits, 0}, {Stat::Regen, 7}}));
    EXPECT_EQ(f.int_array("Goal"), (std::array<int32_t, 5>{3, 0, 7, 0, 0}));
    EXPECT_EQ(f.int_array("Goal2"), std::nullopt);
    // Unmarked keys with a value, the last non-empty value winning.
    EXPECT_EQ(f.extra(), (Extra{{"Kept", "2"}}));
    EXPECT_EQ(f.warnings(), std::vector<std::string>{"[Кнехт] Magic=lifemagic: unknown value, read as none"});
}

TEST(Fields, GlobalIndex) {
    struct Case {
        const char* line;
        std::optional<uint32_t> id;
        const char* warning;
    } cases[] = {
        {"GlobalIndex=17", 17u, ""},
        {"GlobalIndex= 1 2", 12u, ""},
        {"GlobalIndex=0", std::nullopt, "[S] GlobalIndex=0: not an id, entry skipped"},
        {"GlobalIndex=-4", std::nullopt, "[S] GlobalIndex=-4: not an id, entry skipped"},
        {"GlobalIndex=", std::nullopt, "[S] GlobalIndex=: not an id, entry skipped"},
        {"Other=1", std::nullopt, "[S] GlobalIndex=: not an id, entry skipped"},
    };
    for (const auto& c : cases) {
        const auto ini = source_ini({"[S]", c.line});
        const auto id = Fields(ini.sections.at(0)).global_index();
        if (c.id) {
            ASSERT_TRUE(id.ok()) << c.line;
            EXPECT_EQ(*id, *c.id);
        } else {
            ASSERT_FALSE(id.ok()) << c.line;
            EXPECT_EQ(id.error(), c.warning);
        }
    }
}

TEST(Fields, BigSectionsReadAlike) {
    // Past the in-place sizes: more keys than fit, more modifier-like keys
    // than are listed apart, a duplicate read from its last entry.
    std::string text = "[Big]\nd-Hits=1\n";
    for (int i = 0; i < 100; ++i) text += "x-" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "d-Regen=7\nd-Hits=3\nLast=end\n";
    const auto ini = qm::text::ini::Ini::parse(text);
    const Fields f(ini.sections.at(0));
    EXPECT_EQ(f.mods("d-"), (Mods{{Stat::Hits, 3}, {Stat::Regen, 7}}));
    EXPECT_EQ(f.text("Last"), "end");
    EXPECT_EQ(f.integer("x-99"), 99);
    const Extra extra = f.extra();
    EXPECT_EQ(extra.size(), 99u);  // every x- key but the one read
    EXPECT_EQ(extra.count("x-99"), 0u);
    EXPECT_EQ(extra.at("x-0"), "0");
}

// Every read, through either reader, as one comparable text.
std::string reads_of(const Fields& f) {
    std::string out;
    for (FieldKey k : {FieldKey("Name"), FieldKey("Cost"), FieldKey("Gold"), FieldKey("Goal2"), FieldKey("Last")}) {
        out += f.text(k) + "|" + std::to_string(f.integer(k)) + "|" + (f.opt_int(k) ? "v" : "-") +
               (f.has_value(k) ? "h" : "-") + ";";
    }
    out += f.enum_opt("Magic", MagicKind::parse) ? "magic;" : "no magic;";
    out += f.int_array("Goal") ? std::to_string((*f.int_array("Goal"))[2]) + ";" : "no goal;";
    for (const auto& [stat, v] : f.mods("d-")) out += std::string(Stat(stat).key()) + "=" + std::to_string(v) + ";";
    for (const auto& [k, v] : f.extra()) out += k + "=" + v + ";";
    for (const auto& w : f.warnings()) out += w + ";";
    return out;
}

TEST(Fields, KeyListReadsAsTheSectionIndex) {
    // Listed keys read, listed keys never read, and unlisted keys, each
    // given twice with the later entry empty; past the in-place list of
    // unlisted entries.
    constexpr KeyList LIST({"Name", "Cost", "Gold", "Magic", "Goal", "Goal2", "Last", "Unread"}, "d");
    std::string text = "[S]\n";
    for (const char* line :
         {"Name=A", "Cost=5", "Cost=", "Gold=12abc3", "Magic=lifemagic", "d-Hits=0", "d-Regen=7",
          "d-Regen=", "Goal=3,,7", "Goal2=", "Unread=1", "Unread=", "Kept=1", "Kept=2", "Kept=", "Blank=", "d-Foo=1"})
        text += std::string(line) + "\n";
    for (int i = 0; i < 20; ++i) text += "x" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "Last=end\n";
    const auto ini = qm::text::ini::Ini::parse(text);
    const std::string generic = reads_of(Fields(ini.sections.at(0)));
    EXPECT_EQ(reads_of(Fields(ini.sections.at(0), LIST)), generic);
    EXPECT_NE(generic.find("Kept=2;Unread=1;d-Foo=1;x0=0;"), std::string::npos) << generic;
    // A read outside the list is a fault of the table's code, not of the file.
    const Fields f(ini.sections.at(0), LIST);
    EXPECT_FALSE(diag::quiet([&] { return f.integer("Kept"); }));
}

TEST(Fields, ASlotCacheReadsAsTheKeyList) {
    // Sections whose keys move about between them: the same places hold
    // other keys, keys of one length that differ only in the middle, long
    // keys, unlisted keys and keys of one or two bytes.
    constexpr KeyList LIST({"Name", "Cost", "Gold", "Magic", "Goal", "Goal2", "Last", "Unread", "LongKeyNumber1Alpha",
                            "LongKeyNumber2Alpha", "a", "ab"},
                           "d");
    const std::vector<std::vector<const char*>> sections = {
        {"Name=A", "Cost=5", "Gold=1", "LongKeyNumber1Alpha=1", "a=1", "x=1"},
        {"Cost=6", "Name=B", "LongKeyNumber2Alpha=2", "Gold=", "ab=2", "x=2"},
        {"Name=C", "Cost=7", "LongKeyNumber3Alpha=3", "Gold=3", "b=3", "d-Hits=4", "Last=z"},
        {"Name=D", "Kost=8", "Gold=4", "LongKeyNumber1Alpha=4", "a=", "d-Regen=1", "Goal=1,2,3"},
    };
    std::string text;
    for (const auto& lines : sections) {
        text += "[S]\n";
        for (const char* line : lines) text += std::string(line) + "\n";
    }
    const auto ini = qm::text::ini::Ini::parse(text);
    ASSERT_EQ(ini.sections.size(), sections.size());
    Fields::SlotCache cache(LIST);
    for (int round = 0; round < 2; ++round)
        for (const auto& section : ini.sections) {
            auto reads = [](const Fields& f) {
                std::string out = reads_of(f);
                for (const char* k : {"LongKeyNumber1Alpha", "LongKeyNumber2Alpha", "a", "ab"})
                    out += f.text(FieldKey(k)) + ";";
                return out;
            };
            EXPECT_EQ(reads(Fields(section, cache)), reads(Fields(section, LIST)));
        }
}

TEST(Mods, BehavesAsAMapInStatOrder) {
    Mods m{{Stat::Regen, 7}, {Stat::Hits, 0}, {Stat::Regen, 9}};  // a repeated stat keeps its first value
    EXPECT_EQ(m.size(), 2u);
    std::vector<Mods::Slot> seen(m.begin(), m.end());
    EXPECT_EQ(seen, (std::vector<Mods::Slot>{{Stat::Hits, 0}, {Stat::Regen, 7}}));
    EXPECT_EQ(m.find(Stat::Regen)->second, 7);
    EXPECT_EQ(m.find(Stat::Initiative), m.end());
    EXPECT_FALSE(m.emplace(Stat::Hits, 5).second);
    m[Stat::Initiative] = -10;
    EXPECT_TRUE(m.contains(Stat::Initiative));
    EXPECT_EQ(m, (Mods{{Stat::Hits, 0}, {Stat::Initiative, -10}, {Stat::Regen, 7}}));
    EXPECT_NE(m, (Mods{{Stat::Hits, 0}, {Stat::Regen, 7}}));
    EXPECT_TRUE(Mods{}.empty());
}

TEST(Fields, RowTests) {
    const auto ini = source_ini({
        "[unit]",
        "Name=A",
        "StartExpirience=1",
        "Cost=2",
        "[item]",
        "Icon=a.png",
        "Name=A",
        "Type=Ring",
        "Cost=2",
        "[no cost]",
        "Name=A",
        "StartExpirience=1",
        "Cost=",
    });
    EXPECT_TRUE(is_unit(Fields(ini.sections[0])));
    EXPECT_FALSE(is_item(Fields(ini.sections[0])));
    EXPECT_TRUE(is_item(Fields(ini.sections[1])));
    EXPECT_FALSE(is_unit(Fields(ini.sections[1])));
    EXPECT_FALSE(is_unit(Fields(ini.sections[2])));
}

TEST(Vocab, ParsesExactNames) {
    EXPECT_EQ(Nature::parse("Hero"), Nature(Nature::Hero));
    for (const char* t : {"hero", "Normal", "People", ""}) EXPECT_EQ(Nature::parse(t), std::nullopt) << t;
    EXPECT_EQ(MagicKind::parse("DeathMagic"), MagicKind(MagicKind::DeathMagic));
    EXPECT_EQ(MagicDirection::parse("ToAlly"), MagicDirection(MagicDirection::ToAlly));
    EXPECT_EQ(SpellTarget::parse("enemy"), std::nullopt);
    EXPECT_EQ(ArtefactType::parse("Helm"), ArtefactType(ArtefactType::Helm));
    EXPECT_EQ(Stat(Stat::Vampirizm).key(), "Vampirizm");
    EXPECT_EQ(Stat::all().front(), Stat::Hits);
}

}  // namespace
