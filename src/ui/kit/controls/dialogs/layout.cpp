#include "ui/kit/controls/dialogs/layout.hpp"

#include <algorithm>
#include <cmath>

#include "formats/qm/data/spells.hpp"
#include "formats/qm/text/markup.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/dialogs/fitting.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/text_size/text_size.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/spell_card/card.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/text_lines.hpp"

namespace ui::dialog {

namespace {

// Scales never reach 0, so nothing divides by one on a tiny window.
constexpr float MIN_SCALE = 0.05f;

float positive(float s) { return std::isfinite(s) ? std::max(s, MIN_SCALE) : MIN_SCALE; }

float glyph(char32_t c, float size) { return widgets::glyph_width(c, size); }

float label_cap_height() {
    return qm_font::FONTS.with_borrow_mut([](qm_font::FontTable& t) {
        const auto& f = qm_font::load_into(t, qm_font::Face::Label, false);
        return f && f->cap_height > 0 ? f->cap_height : 11.0f;
    });
}

struct PictureBox {
    float w = 0, h = 0;
};

PictureBox picture_box(const Picture& p) {
    if (std::holds_alternative<Portrait>(p)) return {92, 92};
    if (const auto* c = std::get_if<Custom>(&p)) {
        const float w = float(c->texture.w), h = float(c->texture.h);
        if (!(w > 0) || !(h > 0)) return {0, 0};
        const float f = std::min(128 / h, 220 / w);
        return {w * f, h * f};
    }
    if (const auto* f = std::get_if<Framed>(&p)) return {float(f->texture.w), float(f->texture.h)};
    const auto& a = std::get<Art>(p);
    return {float(a.texture.w), float(a.texture.h)};
}

bool has_content(const Dialog& d) {
    return d.picture || !d.resources.empty() || !d.items_received.empty() || !d.units_joined.empty() ||
           !d.units_departed.empty() || !d.spells_learnt.empty() || !d.items_lost.empty();
}

// The markup's rows; `width` gives the pixel width of each row by index.
std::vector<BodyRow> markup_rows(std::string_view markup, const qm::text::markup::RowWidth& width, float size) {
    std::vector<BodyRow> out;
    for (const qm::text::markup::Line& line : qm::text::markup::parse(markup)) {
        const size_t first = out.size();
        for (qm::text::markup::Row& r : qm::text::markup::wrap_by(
                 line.text, [&](size_t i) { return width(first + i); }, size, glyph)) {
            BodyRow b;
            b.row = {std::move(r.text), line.paragraph, r.last};
            b.style = line.style;
            out.push_back(std::move(b));
        }
    }
    return out;
}

float button_extra(const Screen& sc, float s) {
    const float e = sc.dp > 0 ? std::max(44 * sc.dp - 36 * s * sc.ts, 0.0f) : 0.0f;
    return 58 * s * (sc.ts - 1) + e;
}

}  // namespace

float snap(float s) { return display::snap(s); }

bool spell_only(const Dialog& d) { return !d.spells_learnt.empty() && !d.markup && d.lines.empty(); }

Screen Screen::current() {
    Screen sc;
    if (const shell::Shell* s = shell::active()) {
        const shell::Size size = s->screen_size();
        sc.w = float(size.w);
        sc.h = float(size.h);
    }
    sc.bar = chrome::bar_height();
    sc.title = game_look::title_grow();
    sc.dp = display::DP > 0 ? display::DP : 0;
    sc.ts = std::max(display::TEXT_SIZE, 1.0f);
    sc.large = display::LARGE_WINDOWS;
    sc.k = chrome::k();
    sc.base = snap(sc.k * 0.9375f);
    return sc;
}

float base_text_scale(const Screen& sc) {
    float t = std::min(sc.base, (sc.w - 12) / 634);
    if (sc.dp > 0) {
        t = std::max(t, snap(std::min({sc.dp, (sc.w - 12) / 480, (sc.h - sc.bar - 4) / 211})));
        t = std::min(t, (sc.w - 12) / 480);
    }
    t = positive(t);
    return sc.ts != 1 ? snap(t * sc.ts) : t;
}

EventLayout event_layout(const Dialog& d, bool phone, float s, float t, float w, const Screen& sc) {
    EventLayout L;
    s = positive(s);
    t = positive(t);
    L.scale = s;
    L.text_scale = t;
    L.width = w;
    L.font = t * label_cap_height() / 0.72f;
    L.row_height = 19 * t;
    const bool portrait = phone && sc.portrait_phone();
    if (portrait && !d.defeat && !d.question && !d.report && !spell_only(d) && has_content(d)) {
        L.enlarge = 1.3f;
        L.picture_factor = 1.25f;
    }
    const float N = L.enlarge;

    if (d.picture) {
        const PictureBox box = picture_box(*d.picture);
        L.picture = true;
        L.picture_w = box.w * L.picture_factor;
        L.picture_h = box.h * L.picture_factor;
        L.picture_above = portrait;
        L.picture_column = L.picture_above ? 0 : L.picture_w + 14;
    }
    L.wrap = s * (w - 38 - L.picture_column - 40);
    if (L.picture) {
        if (d.picture_caption) L.caption = caption_lines(*d.picture_caption, L.font, L.picture_w * s);
        L.caption_block = (7 * s + float(L.caption.size()) * L.row_height) / s;
        L.picture_block = L.picture_h + 1 + L.caption_block;
    }

    // Body rows.
    L.flows = d.markup && L.picture && !L.picture_above;
    if (d.markup) {
        const float full = s * (w - 38 - 40);
        const float beside_until = (L.picture_h + 1 + L.caption_block + 8) * s;
        L.rows = markup_rows(
            *d.markup, [&](size_t i) { return L.flows && float(i) * L.row_height < beside_until ? L.wrap : full; },
            L.font);
        if (L.flows)
            for (size_t i = 0; i < L.rows.size() && float(i) * L.row_height < beside_until; ++i) {
                L.rows[i].beside = true;
                L.beside_rows = i + 1;
            }
    } else {
        for (const std::string& line : d.lines)
            for (std::string& piece : widgets::wrap(line, L.wrap, L.font)) {
                BodyRow b;
                b.row.text = std::move(piece);
                b.style = 4;
                L.rows.push_back(std::move(b));
            }
    }
    float text_px = 0;
    for (const BodyRow& r : L.rows) text_px += d.defeat && r.row.text.empty() ? 12 * t : L.row_height;
    L.text_height = text_px / s;

    // Lower part.
    const size_t n = d.resources.size();
    L.resource_columns = d.report && portrait && n >= 2 ? 2 : std::max<size_t>(n, 1);
    const size_t resource_rows = n == 0 ? 0 : (n + L.resource_columns - 1) / L.resource_columns;
    L.resources = float(resource_rows) * (d.report ? 104 : 70 * N + 34);
    // Each item row has its names under the icons.
    if (!d.items_lost.empty()) L.items_lost = 55 * N + 32 + ITEM_NAME_ROW;
    if (!d.items_received.empty()) L.items_received = 55 * N + 32 + ITEM_NAME_ROW;
    if (!d.spells_learnt.empty()) L.spells = 50 * N + 32;
    if (!d.units_joined.empty()) L.units_joined = 46 * N + 33;
    if (!d.units_departed.empty()) L.units_departed = 46 * N + 33;
    if (d.note) L.note = 30;
    L.lower = L.resources + L.items_lost + L.items_received + L.spells + L.units_joined + L.units_departed + L.note;
    L.lower_room = L.lower;

    // The text box.
    L.button_extra = button_extra(sc, s);
    const float above = L.picture_above ? L.picture_block : 0;
    const float R = (sc.h - sc.bar - 4) / s - L.lower - 119 - above - (sc.title + L.button_extra) / s;
    float F;
    if (!phone) {
        F = std::min(R, 499.0f);
    } else {
        F = std::min(L.text_height + 32, 499.0f);
        if (F > R) {
            F = std::min(std::max(R, std::min(L.text_height, 5 * L.row_height / s) + 32), F);
            L.lower_room = std::max(R + L.lower - F, 0.0f);
        }
    }
    const float J = !L.picture || L.picture_above ? 92.0f
                    : L.flows                     ? L.picture_block + 32
                                                  : std::max(L.picture_block, 92.0f);
    L.box = std::min(std::max(L.text_height + 32, J), std::max(F, J));
    if (L.box >= L.text_height + 32) L.visible = L.rows.size();
    else
        L.visible = std::min(std::max<size_t>(size_t(std::max(std::floor(s * (L.box - 32) / L.row_height), 0.0f)), 1),
                             L.rows.size());
    L.design_height = L.lower + L.box + above + 119;
    return L;
}

std::optional<shell::Vec2> spell_tip_size(const rules::playthrough::Game* game, uint32_t id, const Screen& sc, float s,
                                          float margin) {
    const qm::data::SpellDef* spell = game ? game->content->spell(id) : nullptr;
    if (!spell) return std::nullopt;
    const float c = sc.k;
    const float w = std::min(286 * s * (sc.ts > 1.001f ? 1.2f : 1.0f), sc.w - 12);
    const float icon = std::min(112 * s - 12 * c, 100 * c);
    const float text =
        spell_card::card_layout(game, *spell, false, w - 20 * c - icon, text_size::spell_tip_text_for(c, s, 480, 211))
            .height();
    const float h = std::max(std::min(std::max(6 * c + text, 112 * s), sc.h - 8), 1.5f * icon);
    const float pad = 2 * 0.8f * margin;
    return shell::Vec2{w + pad, h + pad};
}

EventFrame event_frame(const Dialog& d, const Screen& sc, const rules::playthrough::Game* game) {
    EventFrame f;
    const bool phone = sc.dp > 0;
    const float base = positive(sc.base);
    const float s0 = positive(std::min(base, (sc.w - 12) / 634));
    f.s0 = s0;
    float t = base_text_scale(sc);
    const bool plain = !d.defeat && !d.question && !d.report;
    if (sc.portrait_phone() && plain) {
        if (spell_only(d)) f.margin = 14 * sc.dp;
        else if (has_content(d)) t *= 1.05f;
    }
    const EventLayout first = event_layout(d, phone, s0, t, 634, sc);
    const float D = phone ? 480 : 634;
    float g = base;
    if (sc.large)
        g = std::max(base, std::min({phone ? sc.dp : 2 * base, (sc.w - 12) / D,
                                     (sc.h - sc.bar - 4) /
                                         (first.lower + std::min(first.box, std::max(first.picture_block, 499.0f)) +
                                          119 + (sc.title + first.button_extra) / s0)}));
    const float s = positive(std::max(std::min(snap(g), (sc.w - 12) / D), s0));

    const float cap = std::max(std::min(phone ? 860.0f : 634.0f, (sc.w - 12) / s), 1.0f);
    const EventLayout second = event_layout(d, phone, s, t, cap, sc);
    // Rows measure glyph by glyph, an indent's "_" as the space it draws.
    std::vector<widgets::MarkupRow> rows;
    for (const BodyRow& r : second.rows) rows.push_back(r.row);
    const float widest = widgets::widest_markup_row(rows, second.font, 0);
    float heading = 0;
    const auto head = [&](bool on, std::string_view key, std::string_view fallback) {
        if (on) heading = std::max(heading, widgets::measure(caption_text(key, fallback), second.font).width);
    };
    head(!d.spells_learnt.empty(), "NewSpell", "New spells learnt:");
    head(!d.units_departed.empty(), "DelUnit", "Characters departed:");
    head(!d.units_joined.empty(), "AddUnit", "Characters joined:");
    head(!d.items_lost.empty(), "DelItem", "Items lost:");
    head(!d.items_received.empty(), "AddItem", "Items received:");
    if (d.note) heading = std::max(heading, widgets::measure(*d.note, second.font).width);
    const float pc = second.picture_column;
    float width = std::min(std::max(widest / s + 78 + pc + 1, pc + 338), cap);
    width = std::min(std::max(width, heading / s + 78), cap);
    f.layout = event_layout(d, phone, s, t, width, sc);
    const EventLayout& L = f.layout;

    const float ww = width * s + 2 * f.margin;
    float hh = sc.title + s * L.design_height + L.button_extra + 2 * f.margin;
    // The first spell's card stands inside the window, 10 pixels in.
    if (spell_only(d))
        if (const std::optional<shell::Vec2> card = spell_tip_size(game, d.spells_learnt.front(), sc, s, f.margin)) {
            f.card = std::max(card->y + 20 - hh, 0.0f);
            hh += f.card;
        }
    f.window = {std::floor((sc.w - ww) / 2), 0, ww, hh};
    f.window.y = f.margin + std::max(std::floor((sc.h - sc.bar - hh) / 2), 2.0f);

    f.big_button = sc.portrait_phone() && plain && !spell_only(d);
    if (f.big_button) {
        f.button_w = 120 * sc.dp;
        f.button_h = 44 * sc.dp;
    } else {
        const float e = phone ? std::max(44 * sc.dp - 36 * s * sc.ts, 0.0f) : 0.0f;
        f.button_w = 95 * s * sc.ts;
        f.button_h = 36 * s * sc.ts + e;
    }
    f.band = 58 * s * sc.ts + (phone ? std::max(44 * sc.dp - 36 * s * sc.ts, 0.0f) : 0.0f);
    return f;
}

OfferFrame offer_frame(const Dialog& d, const Screen& sc) {
    OfferFrame o;
    const bool lower = !d.items_received.empty() || !d.resources.empty();
    o.content = lower ? 224 : 114;
    if (d.picture)
        if (const auto* f = std::get_if<Framed>(&*d.picture)) {
            o.picture_h = float(f->texture.h);
            o.picture_column = float(f->texture.w);
        }
    const float base = positive(sc.base);
    float s = base;
    if (sc.large)
        s = std::max(base, std::min({sc.dp > 0 ? sc.dp : 2 * base, (sc.w - 12) / 634,
                                     (sc.h - sc.bar - 4) / (o.content + o.picture_h)}));
    o.s = s = positive(std::min(s, (sc.w - 12) / 634));
    o.t = base_text_scale(sc);
    o.text_column = 634 - o.picture_column - 50;
    o.wrap = (o.text_column - 40) * s;
    o.font = 17 * o.t;
    o.row_height = 18 * o.t;
    if (d.markup)
        o.rows = markup_rows(
            *d.markup, [&](size_t) { return o.wrap; }, o.font);
    o.top = 114 + (lower ? 110 : 0) + 35 * (sc.ts - 1);
    const float rows = float(o.rows.size());
    o.text_box = std::min(std::max(s * o.picture_h, 36 * s + rows * o.row_height),
                          std::max(sc.h - sc.bar - s * o.top - sc.title - 8, 60 * s));
    o.visible = std::max<size_t>(size_t(std::max(std::floor((o.text_box - 36 * s) / o.row_height), 0.0f)), 1);
    const float width = 634 * s, height = sc.title + s * o.top + o.text_box;
    o.window = {std::round((sc.w - width) / 2), std::round(std::max((sc.h - sc.bar - height) / 2, 2.0f)), width,
                height};
    return o;
}

}  // namespace ui::dialog
