// The market: the stock (buying) or the sellable pack items (selling) as a
// sortable, searchable price list by item group, the chosen item's
// description, the gold, and the buttons that switch modes and trade. One
// body for both layouts: the wide screen's columns and the upright phone's
// stacked panes.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/i18n/i18n.hpp"
#include "game/rules/items/list_order.hpp"
#include "game/rules/items/texts.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/screens/building_view/tabs.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/item_filter/item_filter.hpp"
#include "ui/kit/controls/item_text/item_text.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

struct Row {
    uint32_t item = 0;
    std::string name, price;
    bool dear = false;
};

std::string trade_error(rules::playthrough::TradeError e) {
    using E = rules::playthrough::TradeError;
    switch (e) {
        case E::NoMarket: return std::string(i18n::tr("There is no market here."));
        case E::NotEnoughGold: return std::string(i18n::tr("Not enough gold."));
        case E::NoSuchItem: return std::string(i18n::tr("Nothing there."));
        default: return std::string(i18n::tr("A personal item: it cannot be sold."));
    }
}

// Where the market's pieces stand in either layout.
struct Places {
    Rect description, field, groups, list, inventory, gold, trade, shop;
    float row_h = 26.571428f, text = 17, titles_y = 0, title_size = 17;
    size_t rows = 6;
    bool phone = false;
};

Places wide(Rect win, bool selling) {
    const float k = chrome::k();
    const float cx = win.x + 256 * k, cy = win.y + 33.970222f * k, cw = 572 * k;
    const float d = 0.492f * cw, W = cw - d - 8 * k;
    const float list_x = selling ? cx : cx + d + 8 * k, desc_x = selling ? cx + W + 8 * k : cx;
    Places p;
    p.field = {list_x, cy, W, 18 * k};
    p.titles_y = cy + 13 * k;
    p.groups = {list_x, cy + 21 * k, W, 24 * k};
    p.list = {list_x, cy + 47 * k, W, 6 * 26.571428f * k};
    p.description = {desc_x, cy + 21 * k, d, 186 * k};
    const float h = std::min(34 * k * std::max(display::TEXT_SIZE, 1.0f), 46 * k);
    const float mid = win.y + 266 * k, top = mid - h / 2;
    p.inventory = {cx + 8 * k, top, 150 * k, h};
    p.trade = {cx + 308 * k, top, 90 * k, h};
    p.shop = {cx + 416 * k, top, 148 * k, h};
    p.gold = {cx + 174 * k, top - 2 * k, 118 * k, 40 * k};
    for (const Rect& r :
         {Rect{cx, win.y + 241 * k, 166 * k, 50 * k}, Rect{cx + 166 * k, win.y + 241 * k, 134 * k, 50 * k},
          Rect{cx + 300 * k, win.y + 241 * k, 108 * k, 50 * k}, Rect{cx + 408 * k, win.y + 241 * k, 164 * k, 50 * k}})
        chrome::silver_frame(r, std::max(k, 1.0f));
    return p;
}

Places phone(Rect area) {
    const float k = chrome::k();
    const window_layout::MarketPanes m = window_layout::market_panes_in(area, k);
    Places p;
    p.phone = true;
    p.description = m.panes[0];
    p.field = m.panes[1];
    p.groups = m.panes[2];
    p.list = m.panes[3];
    p.rows = size_t(std::max(m.rows, 1));
    p.row_h = p.list.h / k / float(p.rows);
    p.text = 24;
    p.titles_y = p.field.y + 15 * k;
    p.title_size = 23;
    p.inventory = m.buttons[0];
    p.gold = m.buttons[1];
    p.trade = m.buttons[2];
    p.shop = m.buttons[3];
    return p;
}

// The price list; answers the clicked visible position.
std::optional<size_t> price_list_in_face(const assets::Assets& assets, const std::vector<Row>& rows,
                                         const std::vector<std::optional<std::pair<size_t, size_t>>>& marks,
                                         std::optional<size_t> selected, size_t& scroll, Rect list, float row_h,
                                         float text, size_t n) {
    Layout& layout = LAYOUT.slot();
    const float k = chrome::k(), s = std::max(list.w - 18 * k, 0.0f) / 283, r = row_h * k;
    const Rect box{list.x, list.y, list.w, float(n) * r};
    chrome::surface_alpha({box.x, box.y, 27 * s, box.h}, 0, 1);
    chrome::fill({box.x + 27 * s, box.y, box.w - 27 * s, box.h}, {0.0f, 0.0f, 0.0f, 0.30f});
    widgets::swipe_rows(box, r);
    if (widgets::pointer_in(box.x, box.y, box.w, box.h) && !frame_input::HELD.slot()) {
        const float wheel = widgets::wheel();
        if (wheel < 0 && scroll + n < rows.size()) ++scroll;
        else if (wheel > 0 && scroll > 0) --scroll;
    }
    scroll = std::min(scroll, rows.size() > n ? rows.size() - n : 0);
    const bool bar = rows.size() > n;
    if (bar) widgets::scrollbar({box.x + box.w - 15 * k, box.y, 12 * k, box.h}, scroll, n, rows.size());
    if (selected && *selected >= scroll && *selected < scroll + n) {
        const Rect hl{box.x + 27 * s, box.y + r * float(*selected - scroll),
                      box.w - 27 * s - (bar ? 18 * k : std::max(k, 1.0f)), r};
        chrome::additive([&] { chrome::fill(hl, {64 / 255.f, 64 / 255.f, 64 / 255.f, 1}); });
    }
    chrome::silver_frame(box, std::max(k, 1.0f));
    std::optional<size_t> clicked;
    for (size_t i = scroll; i < std::min(rows.size(), scroll + n); ++i) {
        const float top = box.y + r * float(i - scroll);
        const Row& row = rows[i];
        const float L = std::max(std::min(r - 4 * k, 27 * s - 2 * k), 1.0f);
        assets.draw_item(row.item, box.x + (27 * s - L) / 2, top + 1, L);
        const float d = (text - 17) * 0.3f * k + (r - 26.571428f * k) / 2;
        const shell::Color colour = row.dear ? shell::Color{1.0f, 0.686f, 0.333f, 1}
                                             : shell::Color{1.0f, 1.0f, 0.608f, 1};
        const std::string name = widgets::ellipsize(row.name, std::max(213 * s - 30 * k, 1.0f), text * k);
        widgets::text_marked(name, shown_mark(name, i < marks.size() ? marks[i] : std::nullopt), colour,
                             {1.0f, 1.0f, 1.0f, 1}, box.x + 35 * s, top + 20 * k + d, text * k);
        widgets::text_centered(row.price, colour, box.x + 248 * s, top + 21 * k + d, (text + 1) * k);
        const Rect hit{box.x, top, box.w - 18 * k, r};
        layout.rows.push_back(hit);
        if (widgets::pointer_in(hit.x, hit.y, hit.w, hit.h) && fresh_press()) clicked = i;
    }
    return clicked;
}

}  // namespace

ScreenResult market_pane(Pane& p) {
    rules::playthrough::Game& game = p.game;
    BuildingView& v = p.view;
    const rules::content::Content& c = *game.content;
    const float k = chrome::k();
    const shell::Size screen = widgets::screen_size();
    const bool up = display::DP > 0 && screen.h > screen.w;
    const Places at = up && window_layout::STACK.slot() == 3 ? phone(p.win) : wide(p.win, v.selling);
    Layout& layout = LAYOUT.slot();

    // The source list.
    std::vector<size_t> sellable;
    for (size_t i = 0; i < game.pack.size(); ++i)
        if (const auto& cell = game.pack.cell(i); cell && game.can_sell(*cell)) sellable.push_back(i);
    const std::vector<uint32_t> stock = game.market_here().value_or(std::vector<uint32_t>{});
    std::vector<uint32_t> items;
    std::vector<int64_t> prices;
    std::vector<std::string> names;
    if (v.selling)
        for (size_t slot : sellable) items.push_back(*game.pack.cell(slot));
    else items = stock;
    for (uint32_t id : items) {
        prices.push_back(v.selling ? int64_t(game.sell_price(id)) : int64_t(game.buy_price(id)));
        const auto* def = c.try_item(id);
        names.push_back(def ? std::string(def->name) : std::string());
    }
    std::vector<size_t> base(items.size());
    std::iota(base.begin(), base.end(), 0);
    std::stable_sort(base.begin(), base.end(), [&](size_t a, size_t b) { return prices[a] < prices[b]; });

    // Titles and their sorting.
    const uint64_t field = widgets::field_id("market:filter");
    const bool focused =
        widgets::FOCUS.with_borrow([&](const std::optional<widgets::Focus>& f) { return f && f->id == field; });
    const float s = std::max(at.list.w - 18 * k, 0.0f) / 283;
    const std::string name_title = source_text("Building", "ItemName", "Name"),
                      price_title = source_text("Building", "ItemCost", "Price");
    std::vector<size_t> sorted = sorted_rows(base, names, prices, v.sort);
    if (v.filter.empty() && !focused) {
        const uint8_t hit = qm_font::with_face(qm_font::Face::Title, [&] {
            return title_clicked(name_title, price_title, at.list.x + 120 * s, at.list.x + 248 * s, at.titles_y,
                                 at.title_size * k);
        });
        if (hit < 2) {
            v.sort = hit == 0 ? after_name_title(v.sort) : after_price_title(v.sort);
            std::vector<size_t> resorted = sorted_rows(base, names, prices, v.sort);
            v.selected = follow_selection(sorted, resorted, v.selected);
            sorted = std::move(resorted);
            frame_input::SWALLOWED.slot() = true;
        }
    }
    std::vector<Row> rows;
    for (size_t i : sorted)
        rows.push_back({items[i], names[i], std::to_string(prices[i]), !v.selling && game.gold < prices[i]});
    const auto group = rules::items::ItemGroup(std::min<uint8_t>(v.group, 8));
    std::vector<size_t> in_group;
    for (size_t i = 0; i < rows.size(); ++i)
        if (const auto* def = c.try_item(rows[i].item); def && rules::items::holds(group, def->type))
            in_group.push_back(i);
    std::vector<size_t> visible;
    std::vector<std::optional<std::pair<size_t, size_t>>> marks;
    for (size_t i : in_group) {
        if (v.filter.empty()) {
            visible.push_back(i);
            marks.push_back(std::nullopt);
        } else if (auto m = rules::items::filter_match(c, rows[i].item, v.filter, rules::items::bonus_name)) {
            visible.push_back(i);
            marks.push_back(m->range);
        }
    }

    // Search field and group buttons.
    const item_filter::Keys keys =
        item_filter::field_hinted("market:filter", v.filter, at.field, {keymap::key_for(keymap::Action::Music)},
                                  visible.size(), in_group.size(), false, i18n::tr("Search: type a name (Ctrl+F)"));
    std::vector<Rect> cells;
    const float cell_w = (at.groups.w - 28 * k) / 8;
    for (int i = 0; i < 8; ++i)
        cells.push_back({at.groups.x + float(i) * (cell_w + 4 * k), at.groups.y, cell_w, at.groups.h});
    if (const uint8_t g = item_filter::group_row(c, p.assets, cells, 8, v.group); g != v.group) {
        v.group = g;
        v.scroll = 0;
    }
    if (v.filter.empty() && !focused) {
        const shell::Color white{1, 1, 1, 1};
        qm_font::with_face(qm_font::Face::Title, [&] {
            widgets::shadow_centered(name_title, white, at.list.x + 120 * s, at.titles_y, at.title_size * k);
            widgets::shadow_centered(price_title, white, at.list.x + 248 * s, at.titles_y, at.title_size * k);
        });
    }

    // Selection.
    const bool blank = v.filter.find_first_not_of(" \t") == std::string::npos;
    if (!v.selected && blank && v.group == 0 && !rows.empty()) v.selected = 0;
    if (keys.submitted) v.selected = visible.empty() ? std::nullopt : std::optional(visible.front());
    std::optional<size_t> shown_selected;
    if (v.selected)
        for (size_t i = 0; i < visible.size(); ++i)
            if (visible[i] == *v.selected) shown_selected = i;
    std::vector<Row> shown_rows;
    for (size_t i : visible) shown_rows.push_back(rows[i]);
    const std::optional<size_t> clicked = qm_font::with_face(qm_font::Face::Label, [&] {
        return price_list_in_face(p.assets, shown_rows, marks, shown_selected, v.scroll, at.list, at.row_h, at.text,
                                  at.rows);
    });
    if (clicked) v.selected = visible[*clicked], shown_selected = clicked;
    if (v.selected && !shown_selected) v.selected.reset();

    // Description.
    const std::string desc_title = source_text("Building", "ItemInfo", "Item description");
    widgets::shadow_centered(desc_title, {1, 1, 1, 1}, at.description.x + at.description.w / 2,
                             at.phone ? at.description.y - 6 * k : at.titles_y, (at.phone ? 23 : 17) * k);
    if (v.selected && *v.selected < rows.size()) {
        item_text::draw(&game, p.assets, rows[*v.selected].item, at.description, at.phone ? 3 : 0, k);
    } else {
        chrome::surface_alpha(at.description, 3, 1);
        widgets::shadow_centered(i18n::tr("Pick an item from the list."), {1.0f, 0.86f, 0.58f, 1},
                                 at.description.x + at.description.w / 2, at.description.y + at.description.h / 2,
                                 18 * k);
    }

    // Buttons and gold.
    const bool can_trade =
        v.selling ? (v.selected && *v.selected < sorted.size())
                  : (v.selected && *v.selected < rows.size() && game.gold >= game.buy_price(rows[*v.selected].item));
    const bool shop_enabled = v.selling && !stock.empty();
    marble(at.inventory, source_text("Building", "Invent", "Inventory"), !v.selling);
    marble(at.trade, v.selling ? source_text("Building", "Trade", "Sell") : source_text("Building", "Buy", "Buy"),
           bool(can_trade));
    marble(at.shop, source_text("Building", "Market", "Trading shop"), shop_enabled);
    if (at.phone) chrome::silver_frame(at.gold, std::max(k, 1.0f));
    qm_font::with_face(qm_font::Face::Label, [&] { gold_group_in_face(game, at.gold); });
    layout.trade = at.trade;
    if (button_clicked(at.inventory, !v.selling)) {
        audio::cue(audio::CueKind::ButtonDown);
        v.selling = true;
        v.selected.reset();
        v.scroll = 0;
    } else if (button_clicked(at.shop, shop_enabled)) {
        audio::cue(audio::CueKind::ButtonDown);
        v.selling = false;
        v.selected.reset();
        v.scroll = 0;
    } else if (button_clicked(at.trade, bool(can_trade)) && v.selected) {
        audio::cue(audio::CueKind::Gold);
        const size_t source = sorted[*v.selected];
        size_t left = 0;
        if (v.selling) {
            const std::string name = names[source];
            auto sold = game.sell(sellable[source]);
            if (!sold) {
                p.notice = trade_error(sold.error());
            } else {
                p.notice = i18n::fill(i18n::tr("Sold {name} for {g} gold."), {{"name", name}, {"g", sold.value()}});
                for (size_t i = 0; i < game.pack.size(); ++i)
                    if (const auto& cell = game.pack.cell(i); cell && game.can_sell(*cell)) ++left;
                v.selected = after_trade(left, v.selected);
            }
        } else {
            auto bought = game.buy(source);
            if (!bought) {
                p.notice = trade_error(bought.error());
            } else {
                const auto* def = c.try_item(bought.value());
                p.notice = i18n::fill(i18n::tr("Bought {item}. It is in your pack."),
                                      {{"item", def ? def->name : std::string()}});
                v.selected = after_trade(game.market_here().value_or(std::vector<uint32_t>{}).size(), v.selected);
            }
        }
    }
    ESCAPE_TAKEN.slot() = keys.active;
    // Hall offers stand below the market on a wide screen.
    if (at.phone) return std::nullopt;
    return qm_font::with_face(qm_font::Face::Label, [&] { return hall_offers_in_face(p); });
}

}  // namespace ui::building_view
