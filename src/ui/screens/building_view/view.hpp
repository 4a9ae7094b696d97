// The town window's state between frames, and the window's geometry and
// list orders that need no drawing: recruit card places, the army grid's
// scale, the slide of a moved card, the sort modes and their title clicks,
// the store grid and the tribute text's fitting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/rules/town/service.hpp"

namespace rules::content {
class Content;
}

namespace ui::building_view {

// Tab kinds as the rules number them; Exit is the window's own button.
inline constexpr uint8_t TAB_MAIN = 0, TAB_BARRACKS = 1, TAB_GARRISON = 2, TAB_STORE = 3, TAB_MARKET = 4,
                         TAB_SANCTUARY = 5, TAB_TRIBUTE = 6, TAB_SHIPS = 7, TAB_EXIT = 8;

// A card animation: 0 hire flight, 1 heal glow, 2 move slide, 3 none.
struct CardFx {
    uint8_t kind = 3;
    size_t unit = 0;
    size_t from = 0;               // kind 0: the recruit card
    float from_x = 0, from_y = 0;  // kind 2: the start point
    uint32_t duration = 0;         // kind 2
    uint64_t start = 0;            // ms of the interface clock
    bool operator==(const CardFx&) const = default;
};

// The running share of an animation at `now`, or none once it ran out.
std::optional<float> fx_progress(const CardFx& fx, uint64_t now);

// What the unit card shows on the barracks: a recruit, a squad member, nothing.
struct Hover {
    uint8_t kind = 2;  // 0 recruit (unit type), 1 squad member, 2 nothing
    uint32_t value = 0;
    bool operator==(const Hover&) const = default;
};

// side 0 the squad, 1 the garrison, 2 nothing.
struct Picked {
    uint8_t side = 2;
    size_t index = 0;
    bool operator==(const Picked&) const = default;
};

// The pay-to-take-back question; row 3 is none. The guard is known by its
// index and its unit, so a garrison that changed meanwhile is not paid for.
struct TakeBack {
    size_t index = 0;
    uint8_t row = 3, column = 0;
    uint32_t price = 0;
    uint32_t unit_def = 0;
    bool operator==(const TakeBack&) const = default;
};

struct BuildingView {
    std::optional<size_t> selected;
    CardFx fx;
    std::string filter;
    Hover hover;
    Picked picked;
    TakeBack take_back;
    size_t scroll = 0;
    std::optional<size_t> hall_selected;
    size_t hall_scroll = 0;
    size_t text_scroll = 0;
    size_t store_scroll = 0;
    size_t pack_scroll = 0;
    int32_t gold_given = 0, mana_given = 0;
    bool selling = false;
    bool tribute_taken = false;
    uint8_t sort = 0;
    uint8_t tab = 0;
    uint8_t group = 0;

    // Resets everything but the village's tribute fields and sets the tab
    // (the market's search field loses the keyboard).
    void switch_to(uint8_t tab);
    bool operator==(const BuildingView&) const = default;
};

// The first design x of each shown recruit card: six at most.
std::vector<float> recruit_xs(size_t offers);

// The formation grid's display size and scale in a pane of design size.
struct GridScale {
    uint8_t rows = 2, columns = 6;
    float s = 1;
};
GridScale grid_scale(bool extra_row, uint8_t columns, float pane_w, float pane_h, float k);

// The daily wage a recruit's card shows: none for the hero classes' types,
// which never serve for pay.
int32_t recruit_wage(const rules::content::Content& content, uint32_t unit);

// A moved card's slide in ms, capped at 200.
uint32_t slide_ms(float distance_px, float k);

// The sort mode after a click on the name or the price title.
uint8_t after_name_title(uint8_t sort);
uint8_t after_price_title(uint8_t sort);

// The base permutation ordered by the mode (0 to 4; names and prices by source position).
std::vector<size_t> sorted_rows(const std::vector<size_t>& base, const std::vector<std::string>& names,
                                const std::vector<int64_t>& prices, uint8_t sort);
// Where the selection of `before` stands in `after` (none when it was out of range).
std::optional<size_t> follow_selection(const std::vector<size_t>& before, const std::vector<size_t>& after,
                                       std::optional<size_t> selected);
// The selection after a trade that left `count` rows.
std::optional<size_t> after_trade(size_t count, std::optional<size_t> selected);

// The search match to mark in a shortened name: only when it ends within
// the shortened text (its trailing ellipsis not counted) and both ends
// stand on character boundaries.
std::optional<std::pair<size_t, size_t>> shown_mark(std::string_view shortened,
                                                    std::optional<std::pair<size_t, size_t>> match);

// The store and pack grid in an area W by H pixels for n entries.
struct ItemGrid {
    size_t columns = 5, rows = 1, total = 1;
    float cell = 1;
};
ItemGrid item_grid(float w, float h, float k, size_t n);

// The tribute text's enlargement: 1.5, 1.25 or 1 by the text-size setting,
// the largest whose lines (counted at a ratio) fit 193 units.
float text_ratio(float k, float text_setting, float line_height, const std::function<size_t(float)>& lines_at);

}  // namespace ui::building_view
