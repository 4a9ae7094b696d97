// The pack grid's geometry, the five orders and the item actions' texts.
#include "ui/screens/items_view/pack/pack.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/screens/items_view/items_view.hpp"

namespace {

using ui::items_view::pack_grid;
using ui::items_view::PackGrid;

TEST(PackGrid, TheArmySheetsPackAtScaleOne) {
    const PackGrid g = pack_grid(568, 230, 1, 0, std::nullopt);
    EXPECT_EQ(g.c0, 61);
    EXPECT_EQ(g.visible, 4u);
    EXPECT_EQ(g.cell, 57);
    EXPECT_EQ(g.columns, 9u);
    EXPECT_LT(float(g.columns) * g.cell + 4 + 12, 568);
}

TEST(PackGrid, RowsForPacksListsAndTinyRectangles) {
    const struct {
        float w, h;
        size_t pack;
        std::optional<size_t> listed;
        size_t rows, columns, max_scroll;
    } cases[] = {
        {568, 230, 0, std::nullopt, 4, 9, 0},   // empty pack: V rows
        {568, 230, 45, std::nullopt, 6, 9, 2},  // 5 full rows and one empty one after them
        {568, 230, 44, std::nullopt, 5, 9, 1},
        {568, 230, 45, size_t(0), 4, 9, 0},  // no matches: still V empty rows
        {568, 230, 45, size_t(10), 4, 9, 0},
        {3, 2, 7, std::nullopt, 2, 5, 0},  // tiny: cells of 1 pixel, 5 columns,
                                           // 2 rows
        {3, 1, 7, std::nullopt, 2, 5, 1},
        {0, 0, 0, std::nullopt, 1, 5, 0},
        {-5, -5, 0, std::nullopt, 1, 5, 0},
    };
    for (const auto& c : cases) {
        const PackGrid g = pack_grid(c.w, c.h, 1, c.pack, c.listed);
        EXPECT_EQ(g.rows, c.rows) << c.w << "x" << c.h << " pack " << c.pack;
        EXPECT_EQ(g.columns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(g.max_scroll, c.max_scroll) << c.w << "x" << c.h << " pack " << c.pack;
        EXPECT_GE(g.cell, 1);
        EXPECT_GE(g.visible, 1u);
    }
}

std::shared_ptr<const rules::content::Content> shop() {
    auto c = std::make_shared<rules::content::Content>(rules::content::Content::builtin());
    const struct {
        uint32_t id;
        const char* name;
        int32_t cost;
        qm::data::ArtefactType type;
    } items[] = {{9001, "Beta", 5, qm::data::ArtefactType::Ring},
                 {9002, "alpha", 5, qm::data::ArtefactType::Item},
                 {9003, "Ёлка", 9, qm::data::ArtefactType::Ring},
                 {9004, "Ель", 1, qm::data::ArtefactType::Item},
                 {9005, "Alpha", -3, qm::data::ArtefactType::Potion}};
    for (const auto& i : items) {
        qm::data::ArtefactDef d;
        d.global_index = i.id;
        d.name = i.name;
        d.cost = i.cost;
        d.type = i.type;
        c->items.push_back(d);
    }
    c->reindex();
    return c;
}

TEST(PackOrder, FiveStableOrders) {
    const auto c = shop();
    const ui::items_view::Listed found{{0, 9001}, {2, 9002}, {3, 9003}, {5, 9004}, {6, 9005}};
    const struct {
        uint8_t order;
        std::vector<uint32_t> want;
    } cases[] = {
        {0, {9001, 9002, 9003, 9004, 9005}},
        {1, {9002, 9005, 9001, 9004, 9003}},  // "alpha" and "Alpha" keep pack order; ё after е
        {2, {9003, 9004, 9001, 9002, 9005}},
        {3, {9003, 9001, 9002, 9004, 9005}},  // dearest first, a negative price counts as 0
        {4, {9005, 9004, 9001, 9002, 9003}},
    };
    for (const auto& k : cases) {
        auto list = found;
        ui::items_view::sort_listed(*c, list, k.order);
        std::vector<uint32_t> got;
        for (const auto& e : list) got.push_back(e.second);
        EXPECT_EQ(got, k.want) << "order " << int(k.order);
    }
}

TEST(PackOrder, TheArmySheetsListHoldsTheGroupSortedThenTheMatches) {
    rules::playthrough::Game g = rules::playthrough::Game::create(shop(), 0);
    g.pack = rules::items::Inventory({9001, std::nullopt, 9002, 9003});
    const auto rings = ui::items_view::listed_items(g, 5, 1, "");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0], (std::pair<size_t, uint32_t>{0, 9001}));
    EXPECT_EQ(rings[1], (std::pair<size_t, uint32_t>{3, 9003}));
    EXPECT_EQ(ui::items_view::listed_items(g, 0, 0, "alp").size(), 1u);
    EXPECT_TRUE(ui::items_view::listed_items(g, 0, 0, "zzz").empty());
    EXPECT_EQ(ui::items_view::listed_items(g, 0, 0, "  ").size(), 3u);
}

TEST(PackActions, TheThirteenRefusalTexts) {
    const char* texts[] = {"No free slot.",
                           "Already wears an item of that type.",
                           "Only one weapon or staff at a time.",
                           "This unit cannot use that (warrior, shooter or mage only).",
                           "The undead cannot hold holy things.",
                           "Only a unit of that school of magic can use it.",
                           "Only the hero and a few noble units may wear it.",
                           "That cannot be worn.",
                           "The dead hold nothing.",
                           "That is not a potion.",
                           "This character has already drunk two potions. The limit resets after a battle.",
                           "The pack is full.",
                           "Nothing there."};
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(ui::items_view::equip_error(rules::items::EquipError(i)), texts[i]) << i;
}

TEST(PackActions, PressesPickUpPutBackAndShiftActsOnlyWithAnEmptyHand) {
    rules::playthrough::Game g = rules::playthrough::Game::create(shop(), 0);
    g.pack = rules::items::Inventory({9002, 9001});
    EXPECT_EQ(ui::items_view::pack_click(g, true, 0, false), std::nullopt);
    EXPECT_EQ(g.held_item, 9002u) << "a plain press picks the item up";
    EXPECT_EQ(ui::items_view::pack_click(g, true, 1, true), std::nullopt);
    EXPECT_EQ(g.held_item, 9001u) << "Shift while holding is a plain press: a swap";
    EXPECT_EQ(ui::items_view::pack_click(g, false, 7, false), std::nullopt);
    EXPECT_FALSE(g.held_item) << "a press past the listed items puts the held item back";
    ui::items_view::SORT.slot() = 3;
    ui::items_view::GROUP.slot() = 2;
    ui::items_view::FILTER.slot() = "x";
    ui::items_view::reset_pack_view();
    ui::items_view::clear_pack_filter();
    EXPECT_EQ(ui::items_view::SORT.slot(), 0);
    EXPECT_EQ(ui::items_view::GROUP.slot(), 0);
    EXPECT_TRUE(ui::items_view::FILTER.slot().empty());
}

}  // namespace
