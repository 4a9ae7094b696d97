#include "ui/screens/custom_battle/lists.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/custom/lists.hpp"
#include "game/rules/items/texts.hpp"
#include "game/rules/units/stats.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/screens/item_filter/item_filter.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/minimap/army_list.hpp"

namespace ui::custom_battle {

namespace {

using shell::Color;
using shell::Rect;

constexpr Color DIM{0.65f, 0.62f, 0.55f, 1};
constexpr Color FIGURE{0.85f, 0.8f, 0.68f, 1};
constexpr std::string_view HINT = "Filter (click, Ctrl+F); a letter jumps";

void right_text(std::string_view text, Color c, float right, float y, float size) {
    widgets::text(text, c, right - widgets::measure(text, size).width, y, size);
}

const rules::items::Namer& namer() {
    static const rules::items::Namer n = [](const qm::data::Bonus& b) { return rules::items::bonus_name(b); };
    return n;
}

}  // namespace

rules::battle::Team team(uint8_t side) { return side == 0 ? rules::battle::Team::Player : rules::battle::Team::Enemy; }

void box(Rect r) {
    chrome::surface_alpha(r, 3, 1);
    chrome::text_box_sides(r);
    chrome::text_box_frame(r);
}

float scroll_list(ChoiceList& list, Rect b, size_t rows, size_t entries, float k) {
    widgets::swipe_rows(b, b.h / float(rows));
    if (display::DP > 0) widgets::note_finger_target(b);
    // A key held (a chord the wheel would change) keeps the list still.
    if (widgets::pointer_in(b.x, b.y, b.w, b.h) && !widgets::BLOCKED.slot() && !widgets::key_held())
        list.top = minimap::scrolled_top(list.top, widgets::wheel(), entries, rows);
    list.top = minimap::scrolled_top(list.top, 0, entries, rows);
    if (entries <= rows) return 0;
    widgets::scrollbar({b.x + b.w - 14 * k, b.y + 2 * k, 12 * k, b.h - 4 * k}, list.top, rows, entries);
    return 14 * k;
}

bool row_lit(Rect row, bool marked) {
    const uint32_t st = widgets::button_state(row, true);
    // HELD_DOWN only draws the pressed look.
    if (st & widgets::HELD_DOWN) chrome::fill(row, {1.0f, 0.85f, 0.5f, 0.12f});
    else if (marked) chrome::fill(row, {1.0f, 0.85f, 0.5f, 0.16f});
    else if (st & widgets::HOVERED) chrome::fill(row, {1.0f, 0.85f, 0.5f, 0.06f});
    return st & widgets::CLICKED;
}

void name_marked(std::string_view name, std::optional<std::pair<size_t, size_t>> range, Color color, float x, float y,
                 float width, float size) {
    const float s = std::max({9.0f, 0.7f * size, std::min(size, widgets::fit_size(name, width, size))});
    if (widgets::measure(name, s).width > width) {
        widgets::text(widgets::ellipsize(name, width, s), color, x, y, s);
        return;
    }
    if (range && range->first < range->second && range->second <= name.size())
        widgets::text_marked(name, range, color, GOLD, x, y, s);
    else widgets::text(name, color, x, y, s);
}

void list_note(size_t top, size_t rows, size_t entries, float x, float y, float k) {
    const std::string note = list_note_text(top, rows, entries);
    if (!note.empty()) widgets::shadow_text(note, CREAM, x, y, whole(12 * k));
}

ListOut unit_tab(SetupView& v, const rules::content::Content& c, const assets::Assets* art,
                 const std::vector<char32_t>& typed, float x, float y0, float k) {
    constexpr size_t ROWS = 11;
    ListOut out;
    ChoiceList& list = v.unit_list;
    const auto rows = rules::custom::unit_list(c, list.filter);
    const size_t total = rules::custom::choices(c).size();
    const auto f = item_filter::field_hinted("custom-battle:units", list.filter, {x, y0, 270 * k, 22 * k}, {},
                                             rows.size(), total, true, i18n::tr(HINT), false);
    out.used_keys = f.active;
    rules::custom::Setup& setup = v.session.setup;
    const auto add = [&](uint32_t unit) {
        if (!setup.add(team(v.side), unit)) return;
        audio::cue(0);
        v.selected = setup.army(team(v.side)).size() - 1;
    };
    if (f.submitted && !rows.empty()) add(rows.front().id);
    std::vector<std::string> names;
    for (const auto& r : rows) names.emplace_back(c.unit(r.id).name);
    jump_to(list, names, typed, ROWS);
    const Rect b{x, y0 + 26 * k, 270 * k, ROWS * 26 * k};
    box(b);
    const float bar = scroll_list(list, b, ROWS, rows.size(), k);
    for (size_t j = 0; j < ROWS && list.top + j < rows.size(); ++j) {
        const size_t i = list.top + j;
        const Rect row{x + 2 * k, b.y + k + 26 * k * float(j), 266 * k - bar, 24 * k};
        if (row_lit(row, list.marked == i) && setup.army(team(v.side)).size() < setup.capacity()) {
            list.marked = i;
            add(rows[i].id);
        }
        if (art) art->draw_portrait(rows[i].id, v.side, {x + 4 * k, row.y + k, 22 * k, 22 * k});
        std::optional<std::pair<size_t, size_t>> range;
        if (rows[i].match.range) range = std::pair{rows[i].match.range->start, rows[i].match.range->end};
        const float base = row.y + 0.7f * 24 * k;
        name_marked(names[i], range, CREAM, x + 32 * k, base, row.w - 74 * k, whole(14 * k));
        const auto s = rules::units::Stats::of_level(c, rows[i].id, 1);
        right_text(i18n::fill(i18n::tr("{hp} HP"), {{"hp", s.max_hp()}}), FIGURE, row.x + row.w - 4 * k, base,
                   whole(12 * k));
    }
    list_note(list.top, ROWS, rows.size(), x, y0 + 312 * k + 16 * k, k);
    return out;
}

ListOut item_tab(SetupView& v, const rules::content::Content& c, const assets::Assets* art,
                 const std::vector<char32_t>& typed, float x, float y0, float k) {
    constexpr size_t ROWS = 9;
    ListOut out;
    ChoiceList& list = v.item_list;
    rules::custom::Setup& setup = v.session.setup;
    const auto& army = setup.army(team(v.side));
    const rules::custom::Pick* member = v.selected && *v.selected < army.size() ? &army[*v.selected] : nullptr;
    const auto rows = rules::custom::item_list(c, member, v.category, v.price_order, list.filter, namer());
    const size_t total = rules::custom::item_list(c, member, v.category, v.price_order, "", namer()).size();
    const auto f = item_filter::field_hinted("custom-battle:items", list.filter, {x, y0, 270 * k, 22 * k}, {},
                                             rows.size(), total, true, i18n::tr(HINT), false);
    out.used_keys = f.active;
    static constexpr std::string_view CATEGORIES[] = {"All",     "Weapons", "Armour", "Helms",
                                                      "Shields", "Rings",   "Amulets"};
    const float bw = (270 * k - 12 * k) / 4;
    for (uint8_t i = 0; i < 8; ++i) {
        const Rect r{x + float(i % 4) * (bw + 4 * k), y0 + (i < 4 ? 26 : 50) * k, bw, 22 * k};
        if (i < 7) {
            if (widgets::toggle_button(i18n::tr(CATEGORIES[i]), v.category == i, r)) {
                v.category = i;
                list.top = 0;
                list.marked.reset();
            }
        } else {
            static constexpr std::string_view ORDERS[] = {"Price: any", "Price ↑", "Price ↓"};
            if (widgets::toggle_button(i18n::tr(ORDERS[std::min<uint8_t>(v.price_order, 2)]), v.price_order != 0, r)) {
                v.price_order = uint8_t((v.price_order + 1) % 3);
                list.marked.reset();
            }
        }
    }
    const auto wear = [&](uint32_t item) {
        if (!member) return;
        if (!setup.wear(c, team(v.side), *v.selected, item)) audio::cue(0);
    };
    if (f.submitted && member && !rows.empty()) wear(rows.front().id);
    std::vector<std::string> names;
    for (const auto& r : rows) names.emplace_back(c.item(r.id).name);
    jump_to(list, names, typed, ROWS);
    const Rect b{x, y0 + 76 * k, 270 * k, ROWS * 26 * k};
    box(b);
    const float bar = scroll_list(list, b, ROWS, rows.size(), k);
    if (rows.empty())
        widgets::text_fit(member ? i18n::tr("Nothing here this unit can put on.") : i18n::tr("No such items."), CREAM,
                          x + 8 * k, b.y + 20 * k, 270 * k - 16 * k, whole(12 * k));
    std::optional<size_t> over;
    for (size_t j = 0; j < ROWS && list.top + j < rows.size(); ++j) {
        const size_t i = list.top + j;
        const Rect row{x + 2 * k, b.y + k + 26 * k * float(j), 266 * k - bar, 24 * k};
        if (row_lit(row, list.marked == i)) {
            list.marked = i;
            wear(rows[i].id);
        }
        if (widgets::pointer_in(row.x, row.y, row.w, row.h)) over = i;
        if (art) art->draw_item(rows[i].id, x + 4 * k, row.y + k, 22 * k);
        const float base = row.y + 0.7f * 24 * k;
        name_marked(names[i], rows[i].match.range, member ? CREAM : DIM, x + 32 * k, base, row.w - 82 * k,
                    whole(14 * k));
        if (const uint32_t price = rules::custom::price(c, rows[i].id))
            right_text(i18n::fill(i18n::tr("{gold} gold"), {{"gold", price}}), FIGURE, row.x + row.w - 4 * k, base,
                       whole(12 * k));
    }
    if (over) {
        widgets::TipLines tip{{names[*over], {0.95f, 0.78f, 0.3f, 1}},
                              {rules::items::describe_with(c, rows[*over].id, namer()), {0.93f, 0.9f, 0.82f, 1}}};
        if (!member) tip.push_back({std::string(i18n::tr("Pick a unit of an army to give it items.")), DIM});
        widgets::tooltip(tip);
    }
    list_note(list.top, ROWS, rows.size(), x, y0 + 312 * k + 16 * k, k);
    return out;
}

}  // namespace ui::custom_battle
