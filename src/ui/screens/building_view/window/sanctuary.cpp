// The sanctuary: the spells the building teaches as a sortable list with
// their prices, the chosen spell's card, why it cannot be bought, the gold
// and the Buy button; the hall offers below.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/i18n/i18n.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/screens/building_view/tabs.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/spell_card/card.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

constexpr size_t SHOWN = 6;

}  // namespace

std::string price_text(int64_t price) { return std::to_string(price); }

bool spell_buyable(const rules::playthrough::Game& game, uint32_t spell, int64_t price) {
    if (game.knows_spell(spell) || price > game.gold) return false;
    // A book the rules let grow, or one with room left.
    return game.content->experimental.unlimited_spells || game.spells.size() < rules::town::BOOK_SIZE;
}

ScreenResult sanctuary_pane(Pane& p) {
    rules::playthrough::Game& game = p.game;
    BuildingView& v = p.view;
    const float k = chrome::k();
    Layout& layout = LAYOUT.slot();
    const std::vector<const qm::data::SpellDef*> offers = game.spells_here();
    std::vector<std::string> names;
    std::vector<int64_t> prices;
    for (const auto* s : offers) names.emplace_back(s->name), prices.push_back(s->cost_gold);
    std::vector<size_t> base(offers.size());
    std::iota(base.begin(), base.end(), 0);
    std::vector<size_t> shown = sorted_rows(base, names, prices, v.sort);
    if (!v.selected || *v.selected >= shown.size())
        v.selected = shown.empty() ? std::nullopt : std::optional<size_t>(0);

    const Rect list = design(p.win, 530, 54.86599f, 296, 232.83859f);
    const float u = list.w / 316, R = list.h / float(SHOWN);
    const size_t n = offers.size();
    chrome::paper_minus({list.x, list.y, list.w, float(std::min(n, SHOWN)) * R}, 148, 132, 148, 0, 0);
    if (n < SHOWN)
        chrome::paper_minus({list.x, list.y + float(n) * R, list.w, float(SHOWN - n) * R}, 180, 140, 113, 0, 0);
    chrome::silver_frame(list, std::max(k, 1.0f));

    // Titles and their sorting.
    const std::string name_title = source_text("Building", "SpellName", "Spell"),
                      price_title = source_text("Building", "ItemCost", "Price");
    qm_font::with_face(qm_font::Face::Title, [&] {
        const float y = list.y - 9 * u;
        widgets::shadow_centered(name_title, {1, 1, 1, 1}, list.x + 144 * u, y, 15 * u);
        widgets::shadow_centered(price_title, {1, 1, 1, 1}, list.x + 281 * u, y, 15 * u);
        const uint8_t hit = title_clicked(name_title, price_title, list.x + 144 * u, list.x + 281 * u, y, 15 * u);
        if (hit < 2) {
            v.sort = hit == 0 ? after_name_title(v.sort) : after_price_title(v.sort);
            std::vector<size_t> resorted = sorted_rows(base, names, prices, v.sort);
            v.selected = follow_selection(shown, resorted, v.selected);
            shown = std::move(resorted);
            frame_input::SWALLOWED.slot() = true;
        }
    });
    // More than six spells scroll.
    if (widgets::pointer_in(list.x, list.y, list.w, list.h) && !frame_input::HELD.slot()) {
        const float wheel = widgets::wheel();
        if (wheel < 0 && v.scroll + SHOWN < n) ++v.scroll;
        else if (wheel > 0 && v.scroll > 0) --v.scroll;
    }
    v.scroll = std::min(v.scroll, n > SHOWN ? n - SHOWN : 0);
    if (n > SHOWN) widgets::scrollbar({list.x + list.w - 14 * k, list.y, 12 * k, list.h}, v.scroll, SHOWN, n);
    for (size_t i = v.scroll; i < std::min(n, v.scroll + SHOWN); ++i) {
        const qm::data::SpellDef& spell = *offers[shown[i]];
        const Rect row{list.x, list.y + float(i - v.scroll) * R, list.w - (n > SHOWN ? 16 * k : 0), R};
        layout.rows.push_back(row);
        if (v.selected == i) chrome::additive([&] { chrome::fill(row, {24 / 255.f, 32 / 255.f, 24 / 255.f, 1}); });
        const float a = 42 * u / 108, icon = std::min(100 * a, 100 * R / 104);
        spell_badges::spell_icon(spell, {list.x + 4 * a, row.y + 4 * R / 104, icon, icon});
        const shell::Color colour = game.knows_spell(uint32_t(spell.id)) ? shell::Color{55 / 255.f, 180 / 255.f, 1, 1}
                                                                         : shell::Color{1, 1, 155 / 255.f, 1};
        const float base_y = row.y + R / 2 + 0.35f * 18 * u;
        qm_font::with_face(qm_font::Face::Label, [&] {
            widgets::text(widgets::ellipsize(spell.name, std::max((281 - 35 - 50 - 4) * u, 1.0f), 18 * u), colour,
                          list.x + 50 * u, base_y, 18 * u);
            widgets::text_centered(price_text(spell.cost_gold), colour, list.x + 281 * u, base_y, 18 * u);
        });
        if (pressed_on(row)) v.selected = i;
    }

    // The spell's card and why it cannot be bought.
    const Rect card = design(p.win, 255, 54.86599f, 266, 102.48878f);
    const Rect message = design(p.win, 255, 164.32004f, 266, 65.67242f);
    const std::string title = source_text("Building", "SpellInfo", "Spell description");
    qm_font::with_face(qm_font::Face::Title, [&] {
        widgets::shadow_centered(title, {1, 1, 1, 1}, card.x + card.w / 2, p.win.y + 46 * k, 15 * k);
    });
    const qm::data::SpellDef* chosen = v.selected && *v.selected < shown.size() ? offers[shown[*v.selected]] : nullptr;
    if (chosen) {
        spell_card::draw_card(&game, *chosen, card, k, 48 * k);
        std::string why;
        shell::Color colour{55 / 255.f, 180 / 255.f, 1, 1};
        if (game.knows_spell(uint32_t(chosen->id))) {
            why = source_text("Building", "AlreadySpell", "This spell is already in your book!");
        } else if (chosen->cost_gold > game.gold) {
            why = source_text("Building", "NoMoneyForSpell", "You do not have enough money for this spell!");
            colour = {1.0f, 0.33f, 0.25f, 1};
        }
        if (!why.empty())
            qm_font::with_face(qm_font::Face::Label, [&] {
                const std::vector<std::string> lines = widgets::wrap(why, std::max(message.w - 8 * k, 1.0f), 15 * k);
                float y = message.y + (message.h - float(lines.size()) * 19 * k) / 2 + 15 * k;
                for (const std::string& l : lines) {
                    widgets::shadow_centered(l, colour, message.x + message.w / 2, y, 15 * k);
                    y += 19 * k;
                }
            });
    } else {
        chrome::surface_alpha(card, 3, 1);
        widgets::shadow_centered(i18n::tr("Pick a spell from the list."), {1.0f, 0.86f, 0.58f, 1}, card.x + card.w / 2,
                                 card.y + card.h / 2, 16 * k);
    }
    const bool buyable = chosen && spell_buyable(game, uint32_t(chosen->id), chosen->cost_gold);

    // The bottom row.
    const Rect bottom = design(p.win, 255, 239.94283f, 266, 49.75183f),
               gold = design(p.win, 255, 239.94283f, 160, 49.75183f);
    chrome::silver_frame(bottom, std::max(k, 1.0f));
    chrome::silver_frame(gold, std::max(k, 1.0f));
    qm_font::with_face(qm_font::Face::Label, [&] { gold_group_in_face(game, gold); });
    const float h = std::min(36 * std::max(display::TEXT_SIZE, 1.0f), 46.0f);
    const Rect buy = design(p.win, 424, 265 - h / 2, 92, h);
    layout.buy = buy;
    marble(buy, i18n::tr("Buy"), buyable);
    if (button_clicked(buy, buyable) && chosen) {
        audio::cue(audio::CueKind::Gold);
        if (const auto e = game.learn_spell(uint32_t(chosen->id))) p.notice = service_error(e->kind, int32_t(e->price));
        else p.notice.reset();
    }
    return qm_font::with_face(qm_font::Face::Label, [&] { return hall_offers_in_face(p); });
}

}  // namespace ui::building_view
