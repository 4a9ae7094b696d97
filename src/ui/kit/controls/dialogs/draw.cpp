#include "ui/kit/controls/dialogs/draw.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/diag/panic.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/dialogs/controls.hpp"
#include "ui/kit/controls/dialogs/layout.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_text/item_text.hpp"
#include "ui/kit/controls/widgets/placement.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/markup_row.hpp"
#include "ui/kit/controls/widgets/text_lines.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::dialog {

namespace {

using shell::Color;
using shell::Rect;

constexpr Color rgb255(float r, float g, float b) { return {r / 255, g / 255, b / 255, 1}; }
// Style 4: the dialog's own rows of added items.
constexpr Color ADDED_ROW{1, 0.9f, 0.66f, 1};
constexpr Color HEADING = rgb255(155, 255, 155);
constexpr Color OFFER_RESOURCE{0.55f, 0.72f, 1, 1};
constexpr Color NOTE{0.35f, 0.9f, 1, 1};
constexpr Color NAME_UNDER{0.96f, 0.91f, 0.76f, 1};

struct Hit {
    uint32_t id = 0;
    TipKind kind = TipKind::Item;
    Rect rect;
};

bool inside(Rect r, mapped::Point p) { return r.x <= p.x && p.x < r.x + r.w && r.y <= p.y && p.y < r.y + r.h; }
bool overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

Color resource_colour(const Dialog& d, Resource kind) {
    if (!d.report) return HEADING;
    switch (kind) {
        case Resource::Gold: return rgb255(250, 222, 90);
        case Resource::Mana: return rgb255(150, 215, 255);
        case Resource::Wages: return rgb255(255, 170, 150);
        default: return HEADING;
    }
}

void centred(std::string_view text, Color c, float cx, float y, float size) {
    widgets::shadow_centered(text, c, cx, y, size);
}

// One body row at (x, baseline y) across `width` pixels.
void draw_row(const BodyRow& r, float x, float y, float width, float size) {
    const Color c = r.style >= 4 ? ADDED_ROW : widgets::markup_colour(r.style);
    if (r.style == 4) {
        widgets::shadow_text(r.row.text, c, x, y, size);
        return;
    }
    widgets::draw_markup_row_in_face(
        r.row, [&](std::string_view piece, float px, float py) { widgets::shadow_text(piece, c, px, py, size); }, x, y,
        width, size);
}

// Presses for tooltips: the mouse in the touchpad emulation, else a touch or
// the right button through the input layer. They only draw: a held press
// shows the tooltip it began on until it ends.
bool press_started() {
    if (fake_touch::current_mode() == 1)
        return frame_input::is_mouse_button_pressed(0) || frame_input::is_mouse_button_pressed(2);
    return frame_input::is_mouse_button_pressed(2) || frame_input::STATE.with_borrow([](const frame_input::State& s) {
        return s.finger_down && s.mapped.left_pressed;
    });
}
bool press_held() {
    if (fake_touch::current_mode() == 1)
        return frame_input::is_mouse_button_down(0) || frame_input::is_mouse_button_down(2);
    return frame_input::is_mouse_button_down(2) || frame_input::HELD.slot() || frame_input::SNAPSHOT_RIGHT.slot();
}
// A mouse or the touchpad's cursor hovers; a bare touch does not.
bool hovering() { return !frame_input::HELD.slot() && (touchpad::enabled() || frame_input::mouse_hovers()); }

std::optional<Hit> hit_at(const std::vector<Hit>& hits, mapped::Point p) {
    for (const Hit& h : hits)
        if (inside(h.rect, p)) return h;
    return std::nullopt;
}

// The OK key: armed by a press while the dialog is open, answers on release.
bool ok_key(Dialog& d) {
    if (widgets::ok_key_pressed()) d.ok_armed = true;
    return d.ok_armed && widgets::ok_key_released();
}

std::string ok_label() { return caption_text_in("Buttons", "Ok", "OK"); }

std::optional<Tip> shown_tip(Dialog& d, const std::vector<Hit>& hits, const rules::playthrough::Game* game,
                             const Screen& sc, float s, float margin, Rect window) {
    const mapped::Point p = frame_input::pointer();
    if (press_started())
        if (const std::optional<Hit> h = hit_at(hits, p)) d.pinned_tip = PinnedTip{h->id, h->kind, p.x, p.y};
    if (!press_held() && !frame_input::SNAPSHOT_RIGHT.slot()) d.pinned_tip.reset();
    std::optional<PinnedTip> tip = d.pinned_tip;
    if (!tip && hovering())
        if (const std::optional<Hit> h = hit_at(hits, p)) tip = PinnedTip{h->id, h->kind, p.x, p.y};
    if (!tip) tip = d.staged_tip;
    // The first spell's card stands in the middle of the window, away from any finger.
    bool fixed = false;
    if (!tip && sc.portrait_phone() && spell_only(d)) {
        tip = PinnedTip{d.spells_learnt.front(), TipKind::Spell, window.x + window.w / 2, window.y + window.h / 2};
        fixed = true;
    }
    if (!tip || !game) return std::nullopt;
    float w, h;
    if (tip->kind == TipKind::Item) {
        std::tie(w, h) = item_text::tooltip_size(game, tip->id, s);
        w += 2 * 0.8f * margin;
        h += 2 * 0.8f * margin;
    } else {
        const std::optional<shell::Vec2> size = spell_tip_size(game, tip->id, sc, s, margin);
        if (!size) return std::nullopt;
        w = size->x;
        h = size->y;
    }
    // Centred on the pointer, 10 pixels inside the window where it fits.
    const auto keep = [](float v, float lo, float hi) { return std::max(std::min(v, hi), lo); };
    const Rect r{keep(tip->x - w / 2, window.x + 10, window.x + window.w - 10 - w),
                 keep(tip->y - h / 2, window.y + 10, window.y + window.h - 10 - h), w, h};
    return Tip{tip->id, tip->kind, fixed ? r : widgets::placed(r, tip->x, tip->y, w, h)};
}

bool blocked_by(const std::optional<Tip>& tip, Rect button) {
    return tip && inside(tip->rect, frame_input::pointer()) && overlap(tip->rect, button);
}

// The offer box's bottom band: 56 high, or the larger buttons of a larger
// text with room around them.
float offer_band(float s, float ts) { return std::max(56.0f, 53 + 35 * (ts - 1) + 3) * s; }

uint8_t draw_offer(Dialog& d, const assets::Assets& assets, const rules::playthrough::Game* game, const Screen& sc) {
    const OfferFrame o = offer_frame(d, sc);
    const float s = o.s;
    const Rect win = o.window;
    widgets::under_message(game_look::grown_surface(win, 0));
    game_look::window_grown(win, d.title, 0, 0);
    const float px = chrome::opx();
    chrome::steel_outline({win.x + 2 * s, win.y + win.h - offer_band(s, sc.ts), win.w - 4 * s, 2 * s}, 2, px, px);
    chrome::steel_outline({win.x + 4 * s, win.y + 31 * s + sc.title, win.w - 8 * s, win.h - 89 * s - sc.title}, 1, px,
                          px);
    const float top = win.y + 45 * s + sc.title;
    if (d.picture)
        if (const auto* f = std::get_if<Framed>(&*d.picture)) {
            const Rect r{win.x + 18 * s, top, float(f->texture.w) * s, std::min(float(f->texture.h) * s, o.text_box)};
            sharp::draw(f->texture.id, r.x, r.y, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w, r.h));
            chrome::silver_frame(r, 1);
        }
    const Rect box{win.x + (o.picture_column + 32) * s, top, o.text_column * s, o.text_box};
    chrome::surface_alpha(box, 3, 1);
    chrome::text_box_sides(box);
    chrome::text_box_frame(box);
    const size_t first = scrolled(d, o.rows.size(), o.visible, box, s);
    const size_t shown = std::min(o.visible, o.rows.size() - std::min(first, o.rows.size()));
    const float narrow = o.rows.size() > o.visible ? 16 * s : 0;
    float y = box.y + (box.h - float(shown) * o.row_height) / 2 + 13 * o.t;
    for (size_t i = first; i < first + shown; ++i, y += o.row_height)
        draw_row(o.rows[i], box.x + 20 * s, y, o.wrap - narrow, o.font);

    // The band of received items and resources.
    std::vector<Hit> hits;
    const float y0 = top + o.text_box + 14 * s;
    const float size = 15 * s;
    if (!d.items_received.empty()) {
        centred(caption_text("AddItem", "Items received:"), HEADING, win.x + win.w / 2, y0 + 15 * s, size);
        const size_t n = d.items_received.size();
        for (size_t i = 1; i <= n; ++i) {
            const Rect r{win.x + (634 * float(i) / float(n + 1) - 25) * s, y0 + 28 * s, 50 * s, 50 * s};
            assets.draw_item(d.items_received[i - 1], r.x, r.y, r.w);
            hits.push_back({d.items_received[i - 1], TipKind::Item, r});
        }
    }
    const size_t n = d.resources.size();
    for (size_t i = 1; i <= n; ++i) {
        const float x = win.x + 634 * float(i) / float(n + 1) * s;
        centred(d.resources[i - 1].second, OFFER_RESOURCE, x, y0 + 15 * s, size);
        resource_icon(uint8_t(d.resources[i - 1].first), x, y0 + 56 * s, 65 * s);
    }

    // Only the item under the pointer has a tooltip here, while a press
    // holds it or the pointer hovers.
    std::optional<Tip> tip;
    if (game && (press_held() || hovering()))
        if (const std::optional<Hit> h = hit_at(hits, frame_input::pointer())) {
            const auto [w, hh] = item_text::tooltip_size(game, h->id, s);
            tip = Tip{h->id, TipKind::Item, {win.x + (win.w - w) / 2, h->rect.y - hh - 6, w, hh}};
        }

    // The buttons stand in the window's bottom band, under its steel line: a
    // band ending 55 above the bottom would lie over the text box (and over
    // the received items) the window's height leaves above it.
    const float bw = 96 * sc.ts * s, bh = 35 * sc.ts * s;
    const float by = win.y + win.h - offer_band(s, sc.ts) / 2 - bh / 2;
    uint8_t answer = OPEN;
    if (d.question) {
        const Rect yes{win.x + win.w * 0.24f - bw / 2, by, bw, bh}, no{win.x + win.w * 0.76f - bw / 2, by, bw, bh};
        const bool y_click = dialog_button(i18n::tr("Yes"), !blocked_by(tip, yes), yes.x, yes.y, yes.w, yes.h);
        const bool n_click = dialog_button(i18n::tr("No"), !blocked_by(tip, no), no.x, no.y, no.w, no.h);
        const std::optional<bool> key = widgets::answer_key();
        if (y_click || (key == true && !d.load_on_yes)) answer = YES;
        else if (n_click || key == false) answer = NO;
    } else {
        const Rect ok{win.x + (win.w - bw) / 2, by, bw, bh};
        const bool click = dialog_button(i18n::tr("OK"), !blocked_by(tip, ok), ok.x, ok.y, ok.w, ok.h);
        if (ok_key(d) || click) answer = OK;
    }
    if (tip) draw_tip_padded(*tip, game, assets, s, 0);
    return answer;
}

uint8_t draw_event(Dialog& d, const assets::Assets& assets, const rules::playthrough::Game* game, const Screen& sc) {
    const EventFrame f = event_frame(d, sc, game);
    const EventLayout& L = f.layout;
    const float s = L.scale, t = L.text_scale, m = f.margin;
    const Rect win = f.window;
    widgets::under_message(game_look::grown_surface(win, d.defeat || d.report ? d.defeat : 0));
    if (d.defeat || d.report) game_look::window_with_title_color_grown(win, d.title, d.defeat, 0, {1, 1, 1, 1});
    else game_look::window_grown(win, d.title, 0, 0);
    const float extra = L.button_extra;
    const float px = chrome::opx();
    chrome::steel_outline({win.x + 2 * s, win.y + win.h - 56 * s - extra, win.w - 4 * s, 2 * s}, 2, px, px);
    chrome::steel_outline({win.x + 4 * s, win.y + 31 * s + sc.title, win.w - 8 * s, win.h - 89 * s - sc.title - extra},
                          1, px, px);
    const float left = win.x + m;  // the content's left edge
    const float top = win.y + m + sc.title + 46 * s;
    const bool beside = L.picture && !L.picture_above;
    const float column = beside && !L.flows ? L.picture_column : 0;

    // The text box.
    const Rect box{left + (19 + column) * s, top + (L.picture_above ? L.picture_block * s : 0),
                   (L.width - 38 - column) * s, L.box * s};
    const auto draw_picture = [&](float px, float py) {
        const Rect r{px, py, L.picture_w * s, L.picture_h * s};
        if (const auto* p = std::get_if<Portrait>(&*d.picture)) {
            assets.draw_portrait(p->unit, 0, r);
            chrome::silver_frame(r, 1.5f * s);
        } else if (const auto* c = std::get_if<Custom>(&*d.picture)) {
            if (!(r.w > 0) || !(r.h > 0)) diag::panic("picture dimensions");
            chrome::tex(c->texture, r, {1, 1, 1, 1});
            chrome::outline({r.x - 2 * s, r.y - 2 * s, r.w + 4 * s, r.h + 4 * s}, 2 * s, {0.38f, 0.58f, 0.46f, 1});
        } else if (const auto* fr = std::get_if<Framed>(&*d.picture)) {
            sharp::draw(fr->texture.id, r.x, r.y, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w, r.h));
            chrome::outline({r.x - 1, r.y - 1, r.w + 2, r.h + 2}, 1, {1, 1, 1, 1});
        } else {
            sharp::draw(std::get<Art>(*d.picture).texture.id, r.x, r.y, {1, 1, 1, 1},
                        sharp::DrawParams::sized(r.w, r.h));
        }
        float cy = r.y + r.h + 7 * s + L.row_height * 0.75f;
        for (const std::string& line : L.caption) {
            centred(line, widgets::markup_colour(0), r.x + r.w / 2, cy, L.font);
            cy += L.row_height;
        }
    };
    if (L.picture_above) draw_picture(left + (L.width * s - L.picture_w * s) / 2, top);
    else if (beside && !L.flows) draw_picture(left + 20 * s, top);
    chrome::surface_alpha(box, 3, 1);
    chrome::text_box_sides(box);
    chrome::text_box_frame(box);
    const size_t first = scrolled(d, L.rows.size(), L.visible, box, s);
    const size_t shown = std::min(L.visible, L.rows.size() - std::min(first, L.rows.size()));
    {
        widgets::Clip clip(box);
        float visible_h = 0;
        for (size_t i = first; i < first + shown; ++i)
            visible_h += d.defeat && L.rows[i].row.text.empty() ? 12 * t : L.row_height;
        float y = L.picture_above ? box.y + 16 * s + 13 * t
                                  : box.y + std::max((box.h - visible_h) / 2, 16 * s) + 13 * t;
        if (L.flows) draw_picture(box.x + 20 * s, box.y + 16 * s - float(first) * L.row_height);
        const float narrow = L.rows.size() > L.visible ? 16 * s : 0;
        const float full = s * (L.width - 38 - 40);
        for (size_t i = first; i < first + shown; ++i) {
            const BodyRow& r = L.rows[i];
            const float x = box.x + 20 * s + (r.beside ? L.picture_column * s : 0);
            const float w = (r.beside || !L.flows ? L.wrap : full) - narrow;
            draw_row(r, x, y, w, L.font);
            y += d.defeat && r.row.text.empty() ? 12 * t : L.row_height;
        }
    }

    // The lower part, scrolled on its own when it does not fit.
    std::vector<Hit> hits;
    const float band_top = win.y + win.h - m - f.band;
    const float part_top = box.y + box.h + 10 * s;
    const float room = std::max(band_top - part_top, 0.0f);
    const float overflow = std::max(L.lower * s - room, 0.0f);
    const Rect part{left, part_top, L.width * s, room};
    if (overflow > 0) {
        const mapped::Point p = frame_input::pointer();
        if (inside(part, p) && !widgets::BLOCKED.slot()) d.section_scroll -= widgets::wheel() * 40 * s;
        d.section_scroll = std::clamp(d.section_scroll, 0.0f, overflow);
        const int mode = fake_touch::current_mode();
        if (!(mode == 1 || (mode == 2 && touchpad::SETTING.slot())))
            frame_input::swipe_area(part.x, part.y, part.w, part.h, mapped::SwipeKind::Rows, 40 * s);
        const size_t total = size_t(std::ceil(L.lower * s / (40 * s)));
        const size_t visible = std::max<size_t>(size_t(std::floor(room / (40 * s))), 1);
        size_t step = size_t(std::lround(d.section_scroll / (40 * s)));
        if (widgets::scrollbar({part.x + part.w - 12 * s, part.y, 12 * s, part.h}, step, visible, total))
            d.section_scroll = std::clamp(float(step) * 40 * s, 0.0f, overflow);
    } else {
        d.section_scroll = 0;
    }
    {
        std::optional<widgets::Clip> clip;
        if (overflow > 0) clip.emplace(part);
        const float N = L.enlarge, w = L.width;
        float y = part_top - d.section_scroll;
        const float size = L.font;
        const auto heading = [&](std::string_view key, std::string_view fallback) {
            centred(caption_text(key, fallback), HEADING, left + w * s / 2, y + 18 * s, size);
        };
        const auto hit = [&](uint32_t id, TipKind kind, Rect r) {
            if (overflow > 0 && !overlap(r, part)) return;
            hits.push_back({id, kind, r});
        };
        if (!d.resources.empty()) {
            const size_t cols = L.resource_columns, n = d.resources.size();
            const float cell = d.report ? 104 : 70 * N + 34;
            for (size_t i = 0; i < n; ++i) {
                const size_t row = i / cols, left_here = n - row * cols;
                const float x = 30 + (float(i % cols) + 0.5f) * (w - 60) / float(std::min(cols, left_here));
                const float ty = std::round(18 + float(row) * 104);
                centred(d.resources[i].second, resource_colour(d, d.resources[i].first), left + x * s, y + ty * s,
                        size);
                resource_icon(uint8_t(d.resources[i].first), left + x * s, y + (float(row) * cell + 35 * N + 27) * s,
                              70 * N * s);
            }
            y += L.resources * s;
        }
        if (!d.spells_learnt.empty()) {
            heading("NewSpell", "New spells learnt:");
            const size_t n = std::min<size_t>(d.spells_learnt.size(), 4);
            for (size_t i = 1; i <= n; ++i) {
                const Rect r{left + (w * float(i) / float(n + 1) - 25 * N) * s, y + 26 * s, 50 * N * s, 50 * N * s};
                const uint32_t id = d.spells_learnt[i - 1];
                if (const qm::data::SpellDef* sp = game ? game->content->spell(id) : nullptr)
                    spell_badges::spell_icon(*sp, r);
                else chrome::fill(r, {0.2f, 0.25f, 0.45f, 1});
                chrome::silver_frame(r, 1);
                hit(id, TipKind::Spell, r);
            }
            y += L.spells * s;
        }
        const auto units = [&](const std::vector<uint32_t>& list, std::string_view key, std::string_view fallback,
                               float height) {
            if (list.empty()) return;
            heading(key, fallback);
            const size_t n = std::min<size_t>(list.size(), 4);
            for (size_t i = 1; i <= n; ++i) {
                const float x = float(int64_t(i) * int64_t(std::lround(w)) / int64_t(n + 1)) - std::round(23 * N);
                assets.draw_portrait(list[i - 1], 0, {left + x * s, y + 26 * s, 46 * N * s, 46 * N * s});
            }
            y += height * s;
        };
        units(d.units_departed, "DelUnit", "Characters departed:", L.units_departed);
        units(d.units_joined, "AddUnit", "Characters joined:", L.units_joined);
        const auto items = [&](const std::vector<uint32_t>& list, size_t most, std::string_view key,
                               std::string_view fallback, float height) {
            if (list.empty()) return;
            heading(key, fallback);
            const size_t n = std::min(list.size(), most);
            for (size_t i = 1; i <= n; ++i) {
                const Rect r{left + (w * float(i) / float(n + 1) - 27 * N) * s, y + 26 * s, 55 * N * s, 55 * N * s};
                assets.draw_item(list[i - 1], r.x, r.y, r.w);
                hit(list[i - 1], TipKind::Item, r);
                // Its name under it: an icon alone (a letter without the
                // install's pictures) tells only a mouse that hovers it.
                if (!game) continue;
                const qm::data::ArtefactDef* def = game->content->try_item(list[i - 1]);
                const float column = w * s / float(n + 1) - 6 * s;
                const std::string name =
                    widgets::ellipsize(def ? std::string_view(def->name) : "?", column, ITEM_NAME * s);
                centred(name, NAME_UNDER, r.x + r.w / 2, r.y + r.h + 15 * s, ITEM_NAME * s);
            }
            y += height * s;
        };
        items(d.items_lost, 4, "DelItem", "Items lost:", L.items_lost);
        items(d.items_received, 8, "AddItem", "Items received:", L.items_received);
        if (d.note) centred(*d.note, NOTE, left + w * s / 2, y + 18 * s, size);
    }

    const std::optional<Tip> tip = shown_tip(d, hits, game, sc, s, m, win);

    // Buttons, centred in the band at the bottom.
    const float cy = band_top + f.band / 2;
    const float bw = f.button_w, bh = f.button_h;
    uint8_t answer = OPEN;
    if (d.question) {
        const Rect yes{win.x + win.w * 0.24f - bw / 2, cy - bh / 2, bw, bh};
        const Rect no{win.x + win.w * 0.76f - bw / 2, cy - bh / 2, bw, bh};
        const bool y_click = dialog_button(i18n::tr("Yes"), !blocked_by(tip, yes), yes.x, yes.y, yes.w, yes.h);
        const bool n_click = dialog_button(i18n::tr("No"), !blocked_by(tip, no), no.x, no.y, no.w, no.h);
        const std::optional<bool> key = widgets::answer_key();
        if (y_click || key == true) answer = YES;
        else if (n_click || key == false) answer = NO;
    } else if (d.defeat && !d.event) {
        const std::string load = std::string(i18n::tr("Load the last save")),
                          exit = std::string(i18n::tr(d.to_studio ? "Back to the studio" : "Exit to main menu"));
        const float size = button_label_size(bh);
        const float min_w = 95 * s * sc.ts;
        float lw = std::max(widgets::measure(load, size).width + 24 * s, min_w);
        float ew = std::max(widgets::measure(exit, size).width + 24 * s, min_w);
        const float shrink = std::min({(win.w / 2 - 12 * s) / std::max(lw, ew), (win.w - 16 * s) / (lw + ew), 1.0f});
        lw *= shrink;
        ew *= shrink;
        const Rect rects[2] = {{win.x + win.w * 0.25f - lw / 2, cy - bh / 2, lw, bh},
                               {win.x + win.w * 0.75f - ew / 2, cy - bh / 2, ew, bh}};
        const bool enabled[2] = {d.can_load && !blocked_by(tip, rects[0]), !blocked_by(tip, rects[1])};
        const std::string_view labels[2] = {load, exit};
        const uint8_t answers[2] = {LOAD_LAST, OK};
        for (int i = 0; i < 2; ++i) {
            const uint32_t st = widgets::button_state(rects[i], enabled[i]);
            widgets::defeat_button(rects[i], labels[i], enabled[i], (st & widgets::HOVERED) != 0);
            if ((st & widgets::CLICKED) && answer == OPEN) {
                audio::cue(audio::CLICK);
                answer = answers[i];
            }
        }
        if (ok_key(d) && answer == OPEN) answer = OK;
    } else {
        const Rect ok{win.x + (win.w - bw) / 2, cy - bh / 2, bw, bh};
        const bool enabled = !blocked_by(tip, ok);
        const std::string label = ok_label();
        bool click = false;
        if (d.defeat || f.big_button) {
            const uint32_t st = widgets::button_state(ok, enabled);
            if (d.defeat) {
                widgets::defeat_button(ok, label, enabled, (st & widgets::HOVERED) != 0);
            } else {
                widgets::marble_frame(ok, enabled, (st & widgets::HOVERED) != 0, 0);
                typography::with(typography::Role::Button, [&] {
                    const float size = 13.8f * sc.dp;
                    centred(label, {1, 0.98f, 0.94f, 1}, ok.x + ok.w / 2, ok.y + ok.h / 2 + 0.36f * size, size);
                });
            }
            click = (st & widgets::CLICKED) != 0;
            if (click) audio::cue(audio::CLICK);
        } else {
            click = dialog_button(label, enabled, ok.x, ok.y, ok.w, ok.h);
        }
        if (ok_key(d) || click) answer = OK;
    }
    if (tip) draw_tip_padded(*tip, game, assets, s, 0.8f * m);
    return answer;
}

}  // namespace

uint8_t draw_content(Dialog& d, const assets::Assets& assets, const rules::playthrough::Game* game) {
    const Screen sc = Screen::current();
    // A minimised window has nowhere to put a dialog; it stays open.
    if (sc.degenerate()) return OPEN;
    return qm_font::with_original_face(qm_font::Face::Label, [&]() -> uint8_t {
        return d.offer ? draw_offer(d, assets, game, sc) : draw_event(d, assets, game, sc);
    });
}

}  // namespace ui::dialog
