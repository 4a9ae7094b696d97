// The army sheet as scripted frames on the headless shell: the click table
// of each arrangement mode, giving the held item, the hint strip's line and
// the ways to close the sheet.
#include "ui/screens/items_view/squad/squad.hpp"

#include <gtest/gtest.h>

#include "support/ui/screens/items_view/sheet_frames.hpp"

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/screens/evo_tree/evo_tree.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

using rules::formation::Row;
using rules::formation::Slot;
using ui::items_view::ArmySelection;
using ui::shell::FrameScript;
using ui::unit_drag::Controls;

TEST(ClickTable, EachModeAsTheTableSays) {
    using ui::items_view::ClickAction;
    using ui::items_view::FormationClick;
    const Slot cell{Row::Back, 2};
    const struct {
        ArmySelection before;
        FormationClick click;
        Controls mode;
        ClickAction action;
        ArmySelection after;
    } cases[] = {
        {{}, {1, {}}, Controls::Clicks, ClickAction::Pick, {1, 1}},
        {{}, {{}, cell}, Controls::Both, ClickAction::Clear, {}},
        {{std::nullopt, 2}, {{}, cell}, Controls::Drag, ClickAction::Clear, {}},
        {{1, 1}, {1, {}}, Controls::Both, ClickAction::Unpick, {std::nullopt, 1}},
        {{1, 1}, {2, {}}, Controls::Clicks, ClickAction::Swap, {}},
        {{1, 1}, {2, {}}, Controls::Both, ClickAction::Swap, {}},
        {{1, 1}, {2, {}}, Controls::Drag, ClickAction::PickOther, {2, 2}},
        {{1, 3}, {{}, cell}, Controls::Drag, ClickAction::Move, {1, 1}},
    };
    for (const auto& c : cases) {
        ArmySelection sel = c.before;
        EXPECT_EQ(ui::items_view::resolve_click(sel, c.click, c.mode), c.action);
        EXPECT_EQ(sel, c.after);
    }
}

TEST(HintStrip, NoticeThenRefusalThenInfoThenTheModesHint) {
    using ui::items_view::hint_line;
    using ui::items_view::HintInputs;
    EXPECT_EQ(hint_line({"Done.", "No free slot.", "info", true, false, Controls::Both}).first, "Done.");
    EXPECT_EQ(hint_line({std::nullopt, "No free slot.", "info", true, true, Controls::Both}).first, "No free slot.");
    EXPECT_EQ(hint_line({std::nullopt, "No free slot.", "info", true, true, Controls::Both}).second.g, 0.404f)
        << "red while an item is held";
    EXPECT_EQ(hint_line({std::nullopt, std::nullopt, "info", true, false, Controls::Both}).first, "info");
    EXPECT_EQ(hint_line({std::nullopt, std::nullopt, std::nullopt, true, false, Controls::Both}).first,
              "Click a unit to select it; Esc returns");
    EXPECT_EQ(hint_line({std::string(), std::nullopt, std::nullopt, false, false, Controls::Clicks}).first,
              "Click an item to pick it up, then a unit, a slot or a cell to put it; Esc returns");
    EXPECT_EQ(
        hint_line({std::nullopt, std::nullopt, std::nullopt, false, false, Controls::Drag}).first,
        "Click an item to pick it up, then a unit to give it; drag a unit to another cell to move it; Esc returns");
}

TEST(FormationGrid, SixColumnsWithAReserveHaveTwelveCellsOnTwoLines) {
    const auto g = ui::items_view::formation_grid({true, 6});
    EXPECT_EQ(g.cells.size(), 12u);
    EXPECT_EQ(g.rows, 2u);
    EXPECT_EQ(g.columns, 6u);
    EXPECT_NEAR(ui::items_view::cell_scale(g, 1, 270.65f), 0.97567f, 1e-4f);
    EXPECT_GT(ui::items_view::cell_scale(g, 0, 0), 0) << "never 0, so nothing divides by it";
}

using items_view_screen_test::Sheet;

TEST_F(Sheet, PickThenSwapInModeClicks) {
    ui::unit_drag::CONTROLS.slot() = Controls::Clicks;
    const auto a = cell({Row::Back, 2}), b = cell({Row::Back, 3});
    frames(FrameScript().click(1, 0, a.x, a.y), CLICK_FRAMES);
    EXPECT_EQ(sel, (ArmySelection{1, 1}));
    EXPECT_EQ(ui::unit_drag::DRAG.slot().state, 2) << "no drag is armed in mode clicks";
    frames(FrameScript().click(1, 0, b.x, b.y), CLICK_FRAMES);
    EXPECT_EQ(sel, ArmySelection{});
    EXPECT_EQ(game->squad[1].slot, (Slot{Row::Back, 3}));
    EXPECT_EQ(game->squad[2].slot, (Slot{Row::Back, 2}));
}

TEST_F(Sheet, ModeDragPicksTheOtherUnitAndAnEmptyCellReceivesThePick) {
    ui::unit_drag::CONTROLS.slot() = Controls::Drag;
    const auto a = cell({Row::Back, 2}), b = cell({Row::Back, 3}), empty = cell({Row::Front, 5});
    frames(FrameScript().click(1, 0, a.x, a.y), CLICK_FRAMES);
    frames(FrameScript().click(1, 0, b.x, b.y), CLICK_FRAMES);
    EXPECT_EQ(sel, (ArmySelection{2, 2}));
    EXPECT_EQ(game->squad[1].slot, (Slot{Row::Back, 2}));
    frames(FrameScript().click(1, 0, empty.x, empty.y), CLICK_FRAMES);
    EXPECT_EQ(game->squad[2].slot, (Slot{Row::Front, 5}));
    EXPECT_TRUE(ui::items_view::MOVE.slot().active);
    EXPECT_EQ(sel.opened, 2u);
}

TEST_F(Sheet, AHeldPotionGivenToAUnitIsDrunkWithItsText) {
    const auto& c = *game->content;
    std::optional<uint32_t> potion;
    for (const auto& d : c.items)
        if (d.type == qm::data::ArtefactType::Potion) potion = d.global_index;
    ASSERT_TRUE(potion) << "the demo has a potion";
    game->squad[1].hp = 1;
    game->held_item = *potion;
    const auto a = cell({Row::Back, 2});
    frames(FrameScript().click(1, 0, a.x, a.y), CLICK_FRAMES);
    ASSERT_TRUE(notice);
    const std::string name = game->squad[1].name(c);
    EXPECT_EQ(notice->rfind(name + " drinks it", 0), 0u) << *notice;
    EXPECT_FALSE(game->held_item);
    EXPECT_EQ(ui::items_view::UNIT_EFFECT.slot().mode, 0) << "the potion's effect plays on the card";
    EXPECT_EQ(sel, ArmySelection{}) << "giving an item picks nothing";
}

// A potion picked up from the pack and given to a unit: the notice tells
// whether its effect lasts, whatever it healed. The demo's Healing potion
// only heals (+20 hits), its Potion of might adds 4 to both attacks.
TEST_F(Sheet, APotionFromThePackSaysWhetherItsEffectLasts) {
    const auto& c = *game->content;
    const auto potion_named = [&](std::string_view name) {
        for (const auto& d : c.items)
            if (d.name == name) return d.global_index;
        ADD_FAILURE() << "no " << name;
        return uint32_t(0);
    };
    struct Case {
        const char* potion;
        int32_t hurt;  // hit points below the unit's full
        const char* after_name;
    };
    const Case cases[] = {
        {"Healing potion", 0, " drinks it: +0 hits."},
        {"Healing potion", 25, " drinks it: +20 hits."},
        {"Potion of might", 0, " drinks it. The effect lasts until the next battle ends."},
        {"Potion of might", 25, " drinks it. The effect lasts until the next battle ends."},
    };
    const auto unit = cell({Row::Back, 2});
    const ui::shell::Rect pack = ui::items_view::SQUAD_LAYOUT.slot().pack;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.potion) + ", hurt " + std::to_string(k.hurt));
        rules::units::Unit& u = game->squad[1];
        u.heal_full(c);
        u.potions.clear();
        u.potions_drunk = 0;
        u.hp -= k.hurt;
        ASSERT_GT(u.hp, 0);
        game->held_item.reset();
        game->pack = {};
        ASSERT_TRUE(game->pack.add(potion_named(k.potion)));
        notice.reset();
        frames(FrameScript().click(1, 0, pack.x + 10, pack.y + 10).click(12, 0, unit.x, unit.y), 48);
        EXPECT_TRUE(game->pack.empty() || !game->pack.cell(0)) << "taken from the pack";
        EXPECT_FALSE(game->held_item) << "and drunk";
        ASSERT_TRUE(notice);
        EXPECT_EQ(*notice, game->squad[1].name(c) + k.after_name);
    }
}

TEST_F(Sheet, TheHeroAloneOpensNoPanel) {
    game->squad.resize(1);
    const auto h = cell(game->squad[0].slot);
    frames(FrameScript().click(1, 0, h.x, h.y), CLICK_FRAMES);
    EXPECT_EQ(sel, (ArmySelection{0, 0}));
    EXPECT_EQ(
        ui::items_view::SQUAD_LAYOUT.slot().hint,
        "Click an item to pick it up, then a unit to give it; drag a unit to another cell to move it; Esc returns");
}

TEST_F(Sheet, EscapeTheArmyKeyOrTheCloseButtonClose) {
    const ui::shell::Rect win = [&] {
        frames({}, 1);
        return ui::items_view::SQUAD_LAYOUT.slot().window;
    }();
    const struct {
        const char* name;
        FrameScript script;
    } ways[] = {{"Escape", FrameScript().key(1, ui::shell::Key::Escape)},
                {"HeroArmy", FrameScript().key(1, ui::shell::Key(ui::keymap::key_for(ui::keymap::Action::HeroArmy)))}};
    for (const auto& w : ways) {
        notice = "left over";
        const ui::ScreenResult r = frames(w.script, 3);
        ASSERT_TRUE(r) << w.name;
        EXPECT_TRUE(r->is<ui::screen::WorldMap>()) << w.name;
        EXPECT_FALSE(notice) << w.name;
    }
    EXPECT_GT(win.w, 0);
}

// An item pulled out of a worn cell and let go over the pack lands there;
// let go over its own cell, it stays in the hand.
TEST_F(Sheet, AWornItemPulledOntoThePackIsPutThere) {
    const auto& c = *game->content;
    ASSERT_FALSE(c.items.empty());
    const uint32_t item = c.items.front().global_index;
    frames({}, 1);
    const ui::shell::Rect win = ui::items_view::SQUAD_LAYOUT.slot().window,
                          pack = ui::items_view::SQUAD_LAYOUT.slot().pack;
    // The tall card's first worn cell, 55 x 0.9375 across, 8 x 0.9375 in from the card's corner.
    const float f = 0.9375f;
    const ui::shell::Vec2 worn{win.x + 2 + 8 * f + 27.5f * f, win.y + 27 + 8 * f + 27.5f * f};
    const ui::shell::Vec2 cell{pack.x + 10, pack.y + 10};
    struct Case {
        const char* name;
        ui::shell::Vec2 release;
        bool in_pack;
    };
    for (const Case& k : {Case{"over the pack", cell, true}, Case{"back on its cell", worn, false}}) {
        SCOPED_TRACE(k.name);
        game->held_item.reset();
        game->pack = {};
        game->squad[0].items[0] = item;
        frames(FrameScript()
                   .mouse_move(1, worn.x, worn.y)
                   .mouse_down(2, 0, worn.x, worn.y)
                   .mouse_move(4, (worn.x + k.release.x) / 2, (worn.y + k.release.y) / 2)
                   .mouse_move(5, k.release.x, k.release.y)
                   .mouse_up(6, 0, k.release.x, k.release.y),
               9);
        EXPECT_FALSE(game->squad[0].items[0]) << "taken off by the press";
        EXPECT_EQ(game->held_item.has_value(), !k.in_pack);
        EXPECT_EQ(game->pack.size() > 0 && game->pack.cell(0) == item, k.in_pack);
    }
}

TEST_F(Sheet, TheTreeOfAUnitThatLeftClosesAtTheNextFrame) {
    const auto& c = *game->content;
    ui::evo_tree::open(c, 2, game->squad[2].def, 0);
    frames({}, 1);
    EXPECT_EQ(ui::evo_tree::OPEN.slot(), 2u) << "open while its unit is there";
    ASSERT_FALSE(game->dismiss(2));
    frames({}, 1);
    EXPECT_FALSE(ui::evo_tree::OPEN.slot());
    EXPECT_FALSE(ui::evo_tree::MODEL.slot());
}

// Each unit, the hero as well, is dragged from its cell into the front row:
// no rule keeps the hero out of it.
TEST_F(Sheet, EveryUnitTheHeroTooIsDraggedIntoTheFrontRow) {
    for (const size_t i : {size_t(1), size_t(2), size_t(0)}) {
        SCOPED_TRACE(i);
        const Slot to{Row::Front, uint8_t(1 + i)};
        ASSERT_NE(game->squad[i].slot.row, Row::Front);
        const auto from = cell(game->squad[i].slot), over = cell(to);
        frames(FrameScript()
                   .mouse_move(1, from.x, from.y)
                   .mouse_down(2, 0, from.x, from.y)
                   .mouse_move(4, (from.x + over.x) / 2, (from.y + over.y) / 2)
                   .mouse_move(5, over.x, over.y)
                   .mouse_up(6, 0, over.x, over.y),
               9);
        EXPECT_EQ(game->squad[i].slot, to);
        EXPECT_EQ(sel, ArmySelection{});
    }
}

}  // namespace
