// The main hall's offers: the quests and rumours the map's events offer at
// this building, one taken with "Take quest"; or, with none, the
// building's own description in a scrolling box.
#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "rules/script/hall.hpp"
#include "ui/audio/cue.hpp"
#include "ui/building_view/service_error.hpp"
#include "ui/building_view/window/window.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/parchments.hpp"
#include "ui/chrome/scale.hpp"
#include "ui/chrome/surfaces.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/chrome/windows.hpp"
#include "ui/display/display.hpp"
#include "ui/input/input.hpp"
#include "ui/screens/map_next.hpp"
#include "ui/story/story.hpp"
#include "ui/widgets/scrollbar.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"
#include "ui/window_layout.hpp"
#include "ui/world_view/events.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

void description_box_in_face(std::string_view text, size_t& scroll, Rect box) {
    const float k = chrome::k();
    chrome::surface_alpha(box, 3, 1);
    chrome::silver_frame(box, 1);
    const float size = 15 * k, line = 19 * k, margin = 14 * k;
    std::vector<std::string> rows = widgets::wrap(text, std::max(box.w - 60 * k, 1.0f), size);
    const size_t fit = size_t(std::max(std::floor((box.h - 2 * margin) / line), 1.0f));
    float y = box.y + margin + size;
    if (rows.size() <= fit) {
        y = box.y + (box.h - float(rows.size()) * line) / 2 + size;
        scroll = 0;
    } else {
        rows = widgets::wrap(text, std::max(box.w - 84 * k, 1.0f), size);
        if (widgets::pointer_in(box.x, box.y, box.w, box.h) && !input::HELD.slot()) {
            const float wheel = widgets::wheel();
            if (wheel < 0) ++scroll;
            else if (wheel > 0 && scroll > 0) --scroll;
        }
        scroll = std::min(scroll, rows.size() > fit ? rows.size() - fit : 0);
        widgets::scrollbar_always({box.x + box.w - 46 * k, box.y + margin, 12 * k, box.h - 2 * margin}, scroll, fit, rows.size());
    }
    for (size_t i = scroll; i < rows.size() && i < scroll + fit; ++i, y += line)
        widgets::text(rows[i], {0.25f, 0.16f, 0.08f, 1}, box.x + 30 * k, y, size);
}

}  // namespace

ScreenResult hall_offers_in_face(Pane& p) {
    const float k = chrome::k();
    const shell::Size screen = widgets::screen_size();
    const bool up = display::DP > 0 && screen.h > screen.w;
    static constexpr float DIVIDER[4] = {298.65f, 718.65f, 577.3f, 298.65f}, LIST[4] = {327.35f, 747.35f, 606, 327.35f};
    const uint8_t mode = std::min<uint8_t>(window_layout::STACK.slot(), 3);
    const float left = up ? 2 : 248, div = up ? DIVIDER[mode] : 298.65f, top = up ? LIST[mode] : 327.35f;
    BuildingView& v = p.view;
    const std::vector<rules::script::HallEntry> entries = p.game.hall_entries();
    chrome::divider({p.win.x + left * k, p.win.y + div * k, 586 * k, 28.7f * k});
    const float L = p.win.x + left * k + 8 * k, T = p.win.y + top * k + 8 * k, W = 572 * k, H = 254.65f * k;
    if (entries.empty()) {
        if (const rules::world::Location* here = p.game.service_location())
            description_box_in_face(p.game.fill_text(here->description), v.text_scroll, {L, T, W, H});
        return std::nullopt;
    }
    if (v.hall_selected && *v.hall_selected >= entries.size()) v.hall_selected.reset();
    const float t = std::max(display::TEXT_SIZE, 1.0f);
    const float band_h = (0.1989f + 0.144f * (t - 1)) * H;
    const float B = up ? T + H - band_h : T;
    const Rect band{L, B, 0.7389f * W, band_h};
    chrome::fill(band, {0, 0, 0, 0.3f});
    chrome::silver_frame(band, 1);
    const std::string title(i18n::tr("Quests and rumours:"));
    const float tsize = widgets::fit_size(title, std::max(band.w - 70 * k, 1.0f), 20 * k);
    chrome::shadow_centered(widgets::ellipsize(title, std::max(band.w - 70 * k, 1.0f), tsize), {0.741f, 0.745f, 0.353f, 1},
                            L + 62 * k + (band.w - 70 * k) / 2, B + (band.h + 0.36f * tsize) / 2, tsize);
    const Rect take{L + 0.7471f * W, B + 0.0313f * H, 0.2459f * W, 0.144f * t * H};
    const float list_top = up ? T : std::max(band.y + band.h, take.y + take.h) + 5 * k;
    const float list_bottom = up ? B - 5 * k : T + H;
    const Rect list{L, list_top, W, std::max(list_bottom - list_top, 28 * k)};
    const size_t n = size_t(std::max(std::floor((list.h - 8 * k) / (20 * k)), 1.0f));
    if (widgets::pointer_in(list.x, list.y, list.w, list.h) && !input::HELD.slot()) {
        const float wheel = widgets::wheel();
        if (wheel < 0) ++v.hall_scroll;
        else if (wheel > 0 && v.hall_scroll > 0) --v.hall_scroll;
    }
    v.hall_scroll = std::min(v.hall_scroll, entries.size() > n ? entries.size() - n : 0);
    chrome::quest_list_parchment(list);
    widgets::scrollbar_always({list.x + list.w - 14 * k, list.y + 2 * k, 12 * k, list.h - 4 * k}, v.hall_scroll, n, entries.size());
    const float extra = std::max((list.h - 8 * k - 20 * k * float(entries.size())) / 2, 0.0f);
    for (size_t i = v.hall_scroll; i < entries.size() && i < v.hall_scroll + n; ++i) {
        const float y = list.y + 4 * k + extra + 20 * k * float(i - v.hall_scroll);
        const Rect row{L, y, W - 16 * k, 20 * k};
        if (v.hall_selected == i) chrome::fill(row, {0.72f, 0.07f, 0.04f, 0.34f});
        const std::string name = story::own_title(p.game, entries[i].event)
                                     .value_or(i18n::fill(i18n::tr("Event {n}"), {{"n", int32_t(entries[i].event)}}));
        // Quests and rumours told apart by their ink.
        chrome::subtractive_text(widgets::ellipsize(name, W - 36 * k, 16 * k), row, 16 * k,
                                 entries[i].quest ? 255 : 155, 255, 155);
        if (widgets::pointer_in(row.x, row.y, row.w, row.h) && fresh_press()) v.hall_selected = i;
    }
    chrome::silver_frame({L, T, W, H}, 1);
    LAYOUT.slot().take_quest = take;
    const bool enabled = v.hall_selected.has_value();
    marble(take, source_text("Building", "TakeQuest", "Take quest"), enabled);
    if (button_clicked(take, enabled)) {
        audio::cue(audio::CueKind::ButtonDown);
        auto taken = p.game.take_hall_entry(entries[*v.hall_selected].event);
        if (!taken) {
            p.notice = service_error(taken.error().kind, int32_t(taken.error().price));
        } else {
            v.hall_selected.reset();
            p.notice.reset();
            return map_screen(world_view::handle_events(p.game, std::move(taken.value()), p.notice, p.dialogs));
        }
    }
    return std::nullopt;
}

}  // namespace ui::building_view
