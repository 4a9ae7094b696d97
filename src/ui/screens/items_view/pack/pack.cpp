#include "ui/screens/items_view/pack/pack.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/list_order.hpp"
#include "game/rules/items/texts.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::items_view {

using shell::Rect;

PackGrid pack_grid(float w, float h, float k, size_t pack_len, std::optional<size_t> listed) {
    PackGrid g;
    const float U = std::max(w - 18 * k, 0.0f);
    const float per = std::max(56 * k, 1.0f);
    g.c0 = std::max(std::floor(U / std::max(std::floor(U / per), 5.0f)), 1.0f);
    const float H = std::max(h, 0.0f);
    g.visible = size_t(std::max(std::floor(H / g.c0 + 0.5f), 1.0f));
    g.cell = std::max(std::floor(std::min(g.c0, H / float(g.visible))), 1.0f);
    g.columns = size_t(std::max(std::floor(U / g.cell), 5.0f));
    const size_t rows = listed ? (std::max<size_t>(*listed, 1) + g.columns - 1) / g.columns : pack_len / g.columns + 1;
    g.rows = std::max(rows, g.visible);
    g.max_scroll = g.rows - g.visible;
    return g;
}

std::string equip_error(rules::items::EquipError e) { return rules::items::text(e); }

void item_sound(const rules::content::Content& content, uint32_t item) {
    if (const auto* d = content.try_item(item)) audio::cue(audio::CueKind::Item, uint8_t(d->type));
}

// Through the input layer, so a Shift held on the on-screen keys counts too.
bool shift_down() {
    if (frame_input::HELD.slot()) return false;
    return widgets::shift_held();
}

namespace {

mapped::Point pack_pointer() { return frame_input::pointer(); }

bool press_now() {
    if (widgets::BLOCKED.slot() || frame_input::SWALLOWED.slot() || frame_input::HELD.slot()) return false;
    return widgets::clicked();
}

// The shown cells' faces. Each face stays inside its cell, so the fallback
// draws every cell's paper first and then every outline, in two runs.
void cell_faces(Rect rect, const PackGrid& g, size_t scroll) {
    const float c = g.cell;
    const auto each = [&](const auto& face) {
        for (size_t j = 0; j < g.visible; ++j)
            for (size_t i = 0; i < g.columns; ++i)
                face(Rect{rect.x + c * float(i), rect.y + c * float(j), c, c}, i, j + scroll);
    };
    if (auto t = chrome::win("Inventory")) {
        // The picture holds a 5 × 5 block of tiles; (column, row) mod 5 picks one.
        const float tw = float(t->w) / 5, th = float(t->h) / 5;
        each([&](Rect r, size_t col, size_t row) {
            sharp::draw(t->id, r.x, r.y, {1, 1, 1, 1},
                        sharp::DrawParams::sized(r.w, r.h, Rect{tw * float(col % 5), th * float(row % 5), tw, th}));
        });
        return;
    }
    const auto papers = [&] { each([](Rect r, size_t, size_t) { chrome::surface_alpha(r, 2, 1.0f); }); };
    if (chrome::surface_opaque(2)) sharp::opaque_sprites(papers);
    else papers();
    each([](Rect r, size_t, size_t) { chrome::outline(r, 1, {0.5f, 0.35f, 0.2f, 0.8f}); });
}

}  // namespace

std::optional<PackPress> pack_view(const rules::playthrough::Game& game, const assets::Assets& assets, Rect rect,
                                   uint64_t& scroll, ItemHover& hover, const std::vector<size_t>* list) {
    const float k = chrome::k();
    const size_t plen = game.pack.size();
    const PackGrid g = pack_grid(rect.w, rect.h, k, plen, list ? std::optional<size_t>(list->size()) : std::nullopt);
    const float c = g.cell;
    widgets::swipe_rows(rect, c);
    if (display::DP > 0) widgets::note_finger_target(rect);
    const mapped::Point p = pack_pointer();
    const bool inside = p.x >= rect.x && p.x < rect.x + rect.w && p.y >= rect.y && p.y < rect.y + rect.h;
    if (inside && !widgets::BLOCKED.slot() && !frame_input::HELD.slot()) {
        const float wheel = widgets::wheel() + frame_input::synthetic_wheel();
        if (wheel < 0) scroll = std::min<uint64_t>(scroll + 1, g.max_scroll);
        else if (wheel > 0 && scroll > 0) scroll -= 1;
    }
    size_t first = size_t(std::min<uint64_t>(scroll, g.max_scroll));
    widgets::scrollbar_always({rect.x + float(g.columns) * c + 4 * k, rect.y, 12 * k, c * float(g.visible)}, first,
                              g.visible, g.rows);
    scroll = std::min<uint64_t>(first, g.max_scroll);
    const bool holding = game.held_item.has_value();
    std::optional<PackPress> pressed;
    cell_faces(rect, g, size_t(scroll));
    for (size_t j = 0; j < g.visible; ++j)
        for (size_t i = 0; i < g.columns; ++i) {
            const Rect r{rect.x + c * float(i), rect.y + c * float(j), c, c};
            const size_t pos = (size_t(scroll) + j) * g.columns + i;
            std::optional<size_t> index = pos;
            if (list) index = pos < list->size() ? std::optional<size_t>((*list)[pos]) : std::nullopt;
            std::optional<uint32_t> item;
            if (index && *index < plen) item = game.pack.cell(*index);
            if (item) assets.draw_item(*item, r.x + 2, r.y + 2, c - 4);
            if (widgets::BLOCKED.slot()) continue;
            const bool hovered = p.x >= r.x && p.x < r.x + c && p.y >= r.y && p.y < r.y + c;
            if (!hovered) continue;
            if (item) hover = {true, *item};
            if (item || holding) chrome::outline(r, 2, {1.0f, 0.82f, 0.42f, 1});
            const bool dropped = holding && item_pull::DROP.slot() && !frame_input::SWALLOWED.slot();
            if (press_now() || dropped) {
                const bool valid = !list || pos < list->size();
                pressed = PackPress{valid, valid && list ? (*list)[pos] : pos, r};
            }
        }
    return pressed;
}

std::optional<std::string> pack_click(rules::playthrough::Game& game, bool valid, size_t index, bool shift) {
    const bool holding = game.held_item.has_value();
    const auto& content = *game.content;
    if (!shift || holding) {
        if (valid) {
            const auto moved = game.press_pack(index);
            using namespace rules::items::pack_press;
            if (const auto* a = std::get_if<PickedUp>(&moved)) item_sound(content, a->item);
            else if (const auto* b = std::get_if<PutDown>(&moved)) item_sound(content, b->item);
            else if (const auto* s = std::get_if<Swapped>(&moved)) item_sound(content, s->taken);
        } else if (holding) {
            const uint32_t item = *game.held_item;
            if (game.drop_held()) item_sound(content, item);
        }
        return std::nullopt;
    }
    if (!valid || index >= game.pack.size() || !game.pack.cell(index)) return std::nullopt;
    const uint32_t item = *game.pack.cell(index);
    const auto* def = content.try_item(item);
    const auto refused = def && def->type == qm::data::ArtefactType::Potion ? game.drink(0, index)
                                                                            : game.equip(0, index);
    if (refused) return equip_error(*refused);
    item_sound(content, item);
    return std::nullopt;
}

std::optional<std::string> worn_press(rules::playthrough::Game& game, size_t unit, size_t cell, bool shift) {
    const auto& content = *game.content;
    if (!shift || game.held_item) {
        const auto r = game.press_worn(unit, cell);
        using namespace rules::items::worn_press;
        if (const auto* x = std::get_if<Refused>(&r)) return equip_error(x->error);
        if (const auto* a = std::get_if<TookOff>(&r)) item_sound(content, a->item);
        else if (const auto* b = std::get_if<PutOn>(&r)) item_sound(content, b->item);
        else if (const auto* s = std::get_if<Swapped>(&r)) item_sound(content, s->worn);
        return std::nullopt;
    }
    if (unit >= game.squad.size() || cell >= 6 || !game.squad[unit].items[cell]) return std::nullopt;
    const uint32_t item = *game.squad[unit].items[cell];
    if (const auto e = game.unequip(unit, cell)) return equip_error(*e);
    item_sound(content, item);
    return std::nullopt;
}

void draw_held(bool holding, uint32_t item, const assets::Assets& assets) {
    if (!holding) return;
    const mapped::Point p = pack_pointer();
    const float s = 55 * chrome::k();
    assets.draw_item(item, p.x - s / 2, p.y - s / 2, s);
    cursor::WANT.slot() = 7;
}

void sort_listed(const rules::content::Content& content, Listed& list, uint8_t order) {
    switch (order) {
        case 1:
        case 2: {
            std::vector<std::pair<rules::items::AlphabetKey, size_t>> keys;
            keys.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                const auto* d = content.try_item(list[i].second);
                keys.emplace_back(rules::items::alphabet_key(d ? std::string_view(d->name) : "?"), i);
            }
            std::stable_sort(keys.begin(), keys.end(), [order](const auto& a, const auto& b) {
                return order == 1 ? a.first < b.first : b.first < a.first;
            });
            Listed out;
            out.reserve(list.size());
            for (const auto& [key, i] : keys) out.push_back(list[i]);
            list = std::move(out);
            return;
        }
        case 3:
            std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
                return rules::items::price_cmp(content, a.second, b.second) > 0;
            });
            return;
        case 4:
            std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
                return rules::items::price_cmp(content, a.second, b.second) < 0;
            });
            return;
        default: return;
    }
}

Listed listed_items(const rules::playthrough::Game& game, uint8_t group, uint8_t order, std::string_view search) {
    const auto& content = *game.content;
    Listed out;
    for (size_t i = 0; i < game.pack.size(); ++i) {
        const auto& cell = game.pack.cell(i);
        if (!cell) continue;
        const auto* d = content.try_item(*cell);
        if (group != 0 && (!d || !rules::items::holds(rules::items::ItemGroup(std::min<uint8_t>(group, 8)), d->type)))
            continue;
        out.emplace_back(i, *cell);
    }
    sort_listed(content, out, order);
    if (search.find_first_not_of(" \t") == std::string_view::npos) return out;
    Listed matched;
    for (const auto& e : out) {
        if (!content.try_item(e.second)) continue;
        if (rules::items::filter_match(content, e.second, search,
                                       [](const qm::data::Bonus& b) { return rules::items::bonus_name(b); }))
            matched.push_back(e);
    }
    return matched;
}

}  // namespace ui::items_view
