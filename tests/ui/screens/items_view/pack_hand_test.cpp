// The pack's cells on the army sheet, each worked in every way a hand
// clicks (support/ui/kit/hand_ways.hpp): a cell answers the press that lands
// on it, picking the item up or putting the held one down; a press from
// outside never acts, nor does the right button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/ui/kit/hand_ways.hpp"
#include "support/ui/screens/items_view/sheet_frames.hpp"
#include "ui/screens/items_view/pack/pack.hpp"

// A namespace of its own: the files batched with this one keep their own helpers.
namespace pack_hand {
namespace {

using items_view_screen_test::Sheet;
using morvek_test::Way;

std::string item_text(const std::optional<uint32_t>& item) { return item ? std::to_string(*item) : "-"; }

TEST_F(Sheet, APackCellTakesThePressThatLandsOnItWhicheverWayTheHandClicks) {
    const uint32_t a = game->content->items.at(0).global_index, b = game->content->items.at(1).global_index;
    struct Control {
        const char* name;
        std::optional<uint32_t> held;
        size_t cell;
        // The hand and the pack's cells before and once the cell acted.
        std::string before, acted;
    };
    const std::string A = std::to_string(a), B = std::to_string(b);
    const Control controls[] = {
        {"an item's cell, the hand empty", std::nullopt, 0, "hand -, pack " + A, "hand " + A + ", pack "},
        {"an empty cell, an item in the hand", b, 1, "hand " + B + ", pack " + A, "hand -, pack " + A + " " + B},
    };
    for (const Control& c : controls) {
        for (const Way w : morvek_test::WAYS) {
            SCOPED_TRACE(std::string(c.name) + ": " + morvek_test::name_of(w));
            SetUp();
            sel = {};
            notice.reset();
            ui::item_pull::STATE.slot() = {};
            game->pack = rules::items::Inventory({a});
            game->held_item = c.held;
            const auto seen = [&] {
                std::string pack;
                for (size_t i = 0; i < game->pack.size(); ++i) pack += (i ? " " : "") + item_text(game->pack.cell(i));
                return "hand " + item_text(game->held_item) + ", pack " + pack;
            };
            ASSERT_EQ(seen(), c.before);
            frames({}, 1);
            const ui::items_view::SquadLayout& l = ui::items_view::SQUAD_LAYOUT.slot();
            const float size = ui::items_view::pack_grid(l.pack.w, l.pack.h, 1, game->pack.size(), std::nullopt).cell;
            const ui::shell::Vec2 at{l.pack.x + size * (float(c.cell) + 0.5f), l.pack.y + size / 2};
            // The hint strip: on no control.
            const ui::shell::Vec2 away{l.strip.x + l.strip.w / 2, l.strip.y + l.strip.h / 2};
            frames(morvek_test::way_script(w, 0, at, away), morvek_test::WAY_FRAMES);
            const bool acts = w == Way::Held || w == Way::OneFrame || w == Way::InThenOut;
            EXPECT_EQ(seen(), acts ? c.acted : c.before);
        }
    }
}

}  // namespace
}  // namespace pack_hand
