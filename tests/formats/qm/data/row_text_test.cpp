#include "formats/qm/data/row_text.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/text/ini.hpp"

namespace {

using qm::data::RowText;

// Texts of a pool, across blocks and past a block's size, read back as
// added, each followed by a NUL, after the pool and every other copy are
// gone and their memory is handed out again.
TEST(RowText, CopiesKeepTheirTextAfterThePoolIsGone) {
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) texts.push_back(std::string(static_cast<size_t>(i * 7 % 90), 'a' + i % 26));
    texts.push_back(std::string(500, 'z'));
    std::vector<RowText> kept;
    {
        auto pool = std::make_unique<RowText::Pool>(64);
        std::vector<RowText> made;
        for (const std::string& t : texts) made.push_back(pool->add(t));
        kept = made;
    }
    // The freed blocks' memory, taken and scribbled over.
    std::vector<std::unique_ptr<char[]>> scribble;
    for (int i = 0; i < 200; ++i) {
        scribble.push_back(std::make_unique<char[]>(64));
        std::memset(scribble.back().get(), '#', 64);
    }
    ASSERT_EQ(kept.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(kept[i], texts[i]) << i;
        EXPECT_EQ(std::strlen(kept[i].c_str()), texts[i].size()) << i;
    }
    EXPECT_EQ(RowText(), "");
    EXPECT_EQ(RowText(std::string("own")), "own");
}

// A unit row copied out of its table, with its description and its
// upgrades' names, outlives the table and the ini it came from.
TEST(RowText, UnitRowOutlivesItsTable) {
    std::string bytes;
    for (int i = 1; i <= 3; ++i) {
        bytes += "[U" + std::to_string(i) + "]\r\nGlobalIndex=" + std::to_string(i) + "\r\nName=U" + std::to_string(i) +
                 "\r\nStartExpirience=1\r\nCost=1\r\nDescript=" + std::string(40, 'd') + std::to_string(i) + "\r\n";
        if (i < 3) bytes += "NextUnit1=U" + std::to_string(i + 1) + "\r\n";
    }
    qm::data::UnitDef row;
    {
        auto ini = std::make_unique<qm::text::ini::Ini>(qm::text::ini::Ini::from_cp1251(bytes));
        auto table = std::make_unique<std::vector<qm::data::UnitDef>>(qm::data::parse_units(*ini).value);
        ASSERT_EQ(table->size(), 3u);
        row = (*table)[0];
    }
    EXPECT_EQ(row.name, "U1");
    EXPECT_EQ(row.descript, std::string(40, 'd') + "1");
    ASSERT_EQ(row.upgrades.size(), 1u);
    EXPECT_EQ(row.upgrades[0].unit_name, "U2");
}

// The same for an item's and a spell's name.
TEST(RowText, ItemAndSpellRowsOutliveTheirTables) {
    qm::data::ArtefactDef item;
    qm::data::SpellDef spell;
    {
        auto ini = std::make_unique<qm::text::ini::Ini>(qm::text::ini::Ini::from_cp1251(
            "[I]\r\nGlobalIndex=1\r\nType=Ring\r\nName=A ring of some length\r\nIcon=i.png\r\nCost=5\r\n"
            "[S]\r\nName=A spell of some length\r\nType=Life\r\nCostGold=1\r\n"));
        item = qm::data::parse_artefacts(*ini).value.at(0);
        spell = qm::data::parse_spells(*ini).value.at(0);
    }
    EXPECT_EQ(item.name, "A ring of some length");
    EXPECT_EQ(item.icon, "i.png");
    EXPECT_EQ(spell.name, "A spell of some length");
}

}  // namespace
