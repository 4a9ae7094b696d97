#include "ui/kit/controls/unit_sheet/card.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "formats/qm/text/markup.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/units/unit.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/parchments.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::unit_sheet {

namespace {

using shell::Color;
using shell::Rect;
using qm::data::Stat;
using qm_font::Face;

float pt(Face f) { return qm_font::point_size(f); }

float face_size(Face f, float scale) { return qm_font::native_size(f, snap(scale) * pt(f) / 0.72f); }

float width_of(std::string_view t, float size) { return widgets::measure(t, size).width; }

void text_at(std::string_view t, Color c, float x, float top, float size) {
    widgets::shadow_text(t, adjusted(c), x, top + ascent(size), size);
}

struct Rows {
    std::vector<ListRow> description, traits;
};

// The description (ordinary units) and the traits with their separators.
Rows rows_of(const rules::content::Content& content, const Sheet& s, float desc_w, float trait_w, float size, float b) {
    Rows out;
    if (s.hero_class == 3)
        if (const qm::data::UnitDef* u = content.try_unit(s.unit); u && !u->descript.empty())
            out.description = list_rows(u->descript, desc_w, size, CREAM);
    const float indent = std::max(32 * b - width_of("      ", size), 0.0f);
    for (const Trait& t : traits_of(s)) {
        if (!out.description.empty() || !out.traits.empty()) out.traits.push_back({"", std::nullopt, t.color});
        std::vector<ListRow> rows = list_rows(t.text, trait_w - indent, size, t.color);
        if (!rows.empty()) rows.front().icon = t.icon;
        for (ListRow& r : rows) out.traits.push_back(std::move(r));
    }
    return out;
}

// The list drawn from `top`, clipped and scrolled; answers nothing.
void draw_list(const std::vector<ListRow>& rows, Rect area, float x, float top, float step, float offset, float size,
               float b) {
    const float indent = std::max(32 * b - width_of("      ", size), 0.0f);
    {
        widgets::Clip clip(area);
        float y = top;
        for (const ListRow& r : rows) {
            if (r.icon) game_look::trait_icon(*r.icon, x + 4 * b, y - offset - 11 * b, 25 * b);
            if (r.text.find_first_not_of(' ') != std::string::npos)
                text_at(r.text, r.color, x + (r.icon ? indent : 0), y - offset, size);
            y += step;
        }
    }
    pan_frame::restore_scissor();
}

// The offset of a scrolling list this frame: wheel, swipe and scrollbar.
float scroll(const std::string& key, Rect area, float swipe_row, float overflow, float row, Rect bar) {
    float offset = scroll_of(key);
    widgets::swipe_rows(area, swipe_row);
    if (widgets::pointer_in(area.x, area.y, area.w, area.h) && !widgets::BLOCKED.slot() && !frame_input::HELD.slot()) {
        const float wheel = widgets::wheel() + frame_input::synthetic_wheel();
        offset -= swipe_row * wheel;
    }
    offset = std::clamp(offset, 0.0f, overflow);
    const size_t total_hidden = size_t(std::ceil(overflow / row));
    const size_t visible = size_t(std::max(std::floor(area.h / row), 1.0f));
    size_t pos = offset >= overflow ? total_hidden : size_t(std::round(offset / row));
    if (widgets::scrollbar(bar, pos, visible, total_hidden + visible)) offset = std::min(row * float(pos), overflow);
    store_scroll(key, offset);
    return offset;
}

Clicked worn_slots(const assets::Assets& assets, const rules::content::Content& content, const Sheet& s, float size,
                   float left, float right, float y, bool interactive, Hover& hover) {
    const size_t cells = content.experimental.six_cells ? 6 : 4;
    const float xs[6] = {left, left, right, right, left, right};
    const float ys[6] = {y, y + size, y, y + size, y + 2 * size, y + 2 * size};
    for (size_t i = 0; i < cells; ++i) {
        const Rect r{xs[i], ys[i], size, size};
        const std::optional<uint32_t> item = s.worn[i];
        if (item) {
            // An id from a save that the content lacks shows no icon.
            if (content.try_item(*item)) assets.draw_item(*item, r.x, r.y, size);
            if (interactive) pan_frame::pull_source(r, mapped::SwipeKind::Rows, 0);
        } else if (interactive) {
            const float px = size / 55;
            chrome::fill({r.x + px, r.y + px, size - 2 * px, size - 2 * px}, {0, 0, 0, 0.4f});
            chrome::steel_outline(r, 1, px, px);
        }
        if (display::DP > 0) widgets::note_finger_target(r);
        const bool over = widgets::pointer_in(r.x, r.y, r.w, r.h);
        if (over && item) hover = {true, *item};
        // A pulled item released over a cell puts it there as a click would.
        const bool dropped = interactive && item_pull::DROP.slot() && !widgets::BLOCKED.slot() &&
                             !frame_input::SWALLOWED.slot();
        if (over && (widgets::clicked() || dropped)) return std::pair{i, r};
    }
    return std::nullopt;
}

void draw_figure(const assets::Assets& assets, uint32_t unit, Rect area, float f) {
    if (auto t = assets.figure(unit)) {
        const float w = float(t->w) * f, h = float(t->h) * f;
        sharp::draw(t->id, area.x + (area.w - w) / 2, area.y + (436 * f - h) / 2, {1, 1, 1, 1},
                    sharp::DrawParams::sized(w, h));
        return;
    }
    const float w = 0.6f * area.w, h = 414.2f * f;
    silhouette({area.x + (area.w - w) / 2, area.y + (436 * f - h) / 2, w, h});
}

void title(const Sheet& s, float cx, float top, float width, float size) {
    typography::with(typography::Role::Caption, [&] {
        const std::string shown = widgets::ellipsize(s.label, width, size);
        widgets::shadow_text(shown, adjusted(s.golden_label ? GOLD : CREAM), cx - width_of(shown, size) / 2,
                             top + ascent(size), size);
    });
}

}  // namespace

float snap(float s) {
    const float n = std::round(s);
    return n >= 0.85f * s && n >= 1 && n <= 1.12f * s ? n : s;
}

Color adjusted(Color c) {
    if (!qm_font::NATIVE_METRICS.slot() || qm_font::MODE.slot() != qm_font::FontMode::Original) return c;
    if (c == GOLD) return {1.0f, 1.0f, 0.6078f, 1};
    return typography::color(c);
}

float ascent(float size) {
    if (auto b = qm_font::cell_baseline(size)) return *b;
    return widgets::measure("H", size).height;
}

std::string card_key(Rect r, const Sheet& s, bool band) {
    std::string key = band ? "band:" : "";
    key += std::to_string(r.x) + ":" + std::to_string(r.y) + ":" + std::to_string(s.unit) + ":" + std::string(s.label) +
           ":";
    for (const qm::data::Bonus& b : s.base.abilities) key += std::string(b.token()) + ",";
    key += ":";
    for (const auto& w : s.worn) key += (w ? std::to_string(*w) : "-") + ",";
    return key;
}

float scroll_of(const std::string& key) {
    const auto& m = TRAIT_SCROLL.slot();
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

void store_scroll(const std::string& key, float offset) {
    auto& m = TRAIT_SCROLL.slot();
    if (m.size() > 32) m.clear();
    m[key] = offset;
}

void forget_scroll() {
    TRAIT_SCROLL.slot().clear();
    SCENE_TRAIT_SCROLL.slot().reset();
}

float band_scale(const std::function<bool(float)>& accepts) {
    float best = 1;
    for (int i = 0; i <= 20; ++i) {
        const float c = 1 + 0.05f * float(i);
        if (accepts(c)) best = c;
    }
    return best;
}

TallFit fit_description(size_t rows, const std::function<float(size_t)>& panel_units, float y, float h, float b) {
    size_t d = rows;
    while (d > 0 && y + h - b * panel_units(d) < y + h / 4) --d;
    TallFit f{d, false};
    if (d < rows && d > 0 && y + h - b * panel_units(d) >= y + h / 4) f.ellipsis = true;
    return f;
}

std::vector<ListRow> list_rows(std::string_view text, float width, float size, Color color) {
    if (text.empty()) return {{"", std::nullopt, color}};
    const std::string padded = "      " + std::string(text);
    const auto measure = [](char32_t c, float s) { return widgets::glyph_width(c, s); };
    std::vector<ListRow> out;
    for (auto& row : qm::text::markup::wrap(padded, width, size, measure))
        out.push_back({std::move(row.text), std::nullopt, color});
    if (out.empty()) out.push_back({"", std::nullopt, color});
    return out;
}

void stat_block(const Sheet& s, const std::vector<StatLine>& lines, bool value_at_label_size, float lx, float rx,
                float heading_y, float row_y, float body, float wage_size, float step) {
    const float k = chrome::k();
    text_at(i18n::fill(i18n::tr("Level {level}"), {{"level", s.level}}), CREAM, lx, heading_y, body);
    shadow_right(i18n::fill(i18n::tr("XP {xp} / {need}"), {{"xp", s.xp}, {"need", s.xp_need}}), adjusted(CREAM), rx,
                 heading_y + ascent(body), body);
    float y = row_y;
    for (const StatLine& l : lines) {
        const bool wage = l.color == WAGE;
        const Face face = wage ? Face::Bold : Face::Regular;
        const float size = wage ? wage_size : body;
        qm_font::with_face(face, [&] {
            const float vw = width_of(l.value, size);
            const float avail = rx - lx - vw - 6 * k;
            const float fitted = widgets::fit_size(l.label, avail, size);
            text_at(widgets::ellipsize(l.label, avail, fitted), l.color, lx, y, fitted);
            const float vs = value_at_label_size ? fitted : size;
            shadow_right(l.value, adjusted(l.color), rx, y + ascent(vs), vs);
        });
        y += step;
    }
    for (const auto& [text, color] : s.lines) {
        const float fitted = widgets::fit_size(text, rx - lx, body);
        text_at(widgets::ellipsize(text, rx - lx, fitted), color, lx, y, fitted);
        y += step;
    }
}

void shadow_right(std::string_view t, Color c, float right_x, float y, float size) {
    widgets::shadow_text(t, c, right_x - width_of(t, size), y, size);
}

void silhouette(Rect r) {
    const Color c{0.3f, 0.18f, 0.08f, 0.55f};
    const float m = r.x + r.w / 2, y = r.y, h = r.h;
    widgets::circle(m, y + 0.12f * h, 0.075f * h, c);
    widgets::triangle({m - 0.09f * h, y + 0.22f * h}, {m + 0.09f * h, y + 0.22f * h}, {m + 0.16f * h, y + 0.95f * h},
                      c);
    widgets::triangle({m - 0.09f * h, y + 0.22f * h}, {m + 0.16f * h, y + 0.95f * h}, {m - 0.16f * h, y + 0.95f * h},
                      c);
    widgets::triangle({m - 0.09f * h, y + 0.22f * h}, {m - 0.2f * h, y + 0.5f * h}, {m - 0.1f * h, y + 0.3f * h}, c);
    widgets::triangle({m + 0.09f * h, y + 0.22f * h}, {m + 0.2f * h, y + 0.5f * h}, {m + 0.1f * h, y + 0.3f * h}, c);
}

Clicked draw(const assets::Assets& a, const rules::content::Content& c, Rect r, const Sheet& s, bool interactive,
             Hover& hover) {
    return qm_font::with_face(Face::Regular, [&] { return draw_in_face(a, c, r, r, s, interactive, hover); });
}

Clicked draw_band(const assets::Assets& a, const rules::content::Content& c, Rect r, const Sheet& s, bool interactive,
                  Hover& hover) {
    return qm_font::detail::swapped(qm_font::NATIVE_METRICS, false, [&] {
        return qm_font::with_face(Face::Regular, [&] { return draw_band_in_face(a, c, r, s, interactive, hover); });
    });
}

Clicked draw_in_face(const assets::Assets& assets, const rules::content::Content& content, Rect fig, Rect panel,
                     const Sheet& s, bool interactive, Hover& hover) {
    const float x = fig.x, y = fig.y, w = fig.w, h = panel.h;
    const float b = w / 262, k = chrome::k(), f = 0.9375f * k;
    chrome::unit_parchment_framed(panel, panel);
    draw_figure(assets, s.unit, fig, f);
    const float body = face_size(Face::Regular, b), title_size = face_size(Face::Label, b),
                wage = face_size(Face::Bold, b);
    const bool rule = content.experimental.simultaneous_bonuses;
    const float L = (rule ? 222 : 238) * b;
    const Rows rows = rows_of(content, s, L, L, body, b);
    const std::vector<StatLine> lines = stat_lines(content, s);
    const size_t M = lines.size() + s.lines.size(), T = rows.traits.size();
    const size_t VT = T > 7 && rule ? 8 : T;
    const auto units = [&](size_t d) {
        return float(s.hero_class == 3 ? 0 : 8) + float(M + 1) * 14 + (float(d + VT) * 14 + 12) + 8 + 16 + 18;
    };
    const TallFit fit = fit_description(rows.description.size(), units, y, h, b);
    std::vector<ListRow> desc(rows.description.begin(), rows.description.begin() + ptrdiff_t(fit.kept));
    if (fit.ellipsis && !desc.empty()) {
        std::string& t = desc.back().text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        t += "…";
    }
    const float top = y + h - b * units(fit.kept);
    chrome::unit_panel_fade({x, top - 56 * b, w, 56 * b});
    chrome::multiply([&] { chrome::fill({x, top, w, y + h - top}, {0.5f, 0.35f, 0.0f, 1}); });
    Clicked clicked =
        worn_slots(assets, content, s, 55 * f, x + 8 * f, x + w - 8 * f - 55 * f, y + 8 * f, interactive, hover);
    title(s, x + w / 2, top, w - 16 * k, title_size);
    stat_block(s, lines, false, x + 28 * b, x + 234 * b, top + 21 * b, top + 34 * b, body, wage, 14 * b);
    const float list_top = y + h - (float(fit.kept + VT) * 14 + 12) * b;
    float yy = list_top;
    for (const ListRow& r : desc) {
        text_at(r.text, r.color, x + 12 * b, yy, body);
        yy += 14 * b;
    }
    const float trait_top = list_top + 14 * b * float(fit.kept);
    const float overflow = rule ? float(T - VT) * 14 * b : 0;
    const Rect area{x + 8 * b, trait_top - 11 * b, w - 16 * b, (float(VT) * 14 + 19) * b};
    float offset = 0;
    if (overflow > 0)
        offset =
            scroll(card_key(fig, s, false), area, 42 * b, overflow, 14 * b, {x + w - 20 * b, area.y, 12 * b, area.h});
    draw_list(rows.traits, area, x + 12 * b, trait_top, 14 * b, offset, body, b);
    return clicked;
}

Clicked draw_band_in_face(const assets::Assets& assets, const rules::content::Content& content, Rect r, const Sheet& s,
                          bool interactive, Hover& hover) {
    const float x = r.x, y = r.y, w = r.w, h = r.h, k = chrome::k();
    const float Q = std::round(0.4f * w), b = (w - Q) / 262, f = 0.9375f * h / 571;
    chrome::unit_parchment_framed(r, {x, y, Q, h});
    draw_figure(assets, s.unit, {x, y, Q, h}, f);
    Clicked clicked =
        worn_slots(assets, content, s, 55 * f, x + 8 * f, x + Q - 8 * f - 55 * f, y + 8 * f, interactive, hover);
    const std::vector<StatLine> lines = stat_lines(content, s);
    const size_t M = lines.size() + s.lines.size();
    const float c = band_scale([&](float c) {
        const float u = b * c, body = face_size(Face::Regular, u);
        for (const StatLine& l : lines)
            if (width_of(l.label, body) + width_of(l.value, body) + 6 * k > 0.85f * 206 * b) return false;
        if (width_of(s.label, face_size(Face::Label, u)) > (w - Q) - 16 * k) return false;
        const float indent = std::max(32 * b - width_of("      ", body), 0.0f);
        size_t T = 0;
        for (const Trait& t : traits_of(s)) T += list_rows(t.text, 238 * b - indent, body, t.color).size() + 1;
        return y + 46 * u + 14 * u * float(M) + 14 * u * float(T + 1) <= y + h;
    });
    const float u = b * c, body = face_size(Face::Regular, u);
    chrome::multiply([&] { chrome::fill({x + Q, y, w - Q, h}, {0.5f, 0.35f, 0.0f, 1}); });
    const float title_y = y + 12 * u;
    title(s, x + Q + (w - Q) / 2, title_y, (w - Q) - 16 * k, face_size(Face::Label, u));
    const Rows rows = rows_of(content, s, 238 * b, 238 * b, body, b);
    const size_t D = rows.description.size(), T = rows.traits.size();
    const float A = std::max(std::floor((y + h - 16 * u - (title_y + 34 * u + 14 * u * float(M))) / (14 * u)), 0.0f);
    std::vector<ListRow> list;
    if (float(D + T + (T > 0 ? 1 : 0)) <= A) {
        list = rows.description;
        if (T > 0 && D > 0) list.push_back({"", std::nullopt, CREAM});
    }
    list.insert(list.end(), rows.traits.begin(), rows.traits.end());
    float overflow = 0;
    if (float(list.size()) > A && A > 0) overflow = (float(list.size()) - A) * 14 * u;
    else if (float(list.size()) > A) list.resize(size_t(A));
    const float R = std::min(float(list.size()), A);
    const float list_top = y + h - 8 * u - 14 * u * R;
    const float first = title_y + 34 * u;
    // The extra lines ("Acting: …") share the rows above the list with the stats.
    const float step = M > 1 ? std::max((list_top - 8 * u - first) / float(M), 14 * u) : 14 * u;
    stat_block(s, lines, true, x + Q + 28 * b, x + Q + 234 * b, title_y + 21 * u, first, body, face_size(Face::Bold, u),
               step);
    const Rect area{x + Q, list_top, w - Q, 14 * u * R};
    const std::string key = card_key(r, s, true);
    if (auto scene = std::exchange(SCENE_TRAIT_SCROLL.slot(), std::nullopt)) store_scroll(key, *scene);
    float offset = 0;
    if (overflow > 0) offset = scroll(key, area, 42 * u, overflow, 14 * u, {x + w - 12 * b, list_top, 12 * b, area.h});
    draw_list(list, area, x + Q + 12 * b, list_top, 14 * u, offset, body, b);
    return clicked;
}

StripTexts strip_texts(const rules::units::Stats& st, const rules::units::Stats& base, int32_t power, bool mage,
                       uint8_t cell, int32_t hp, int32_t row_bonus, int32_t defence_bonus) {
    const Color BLUE{75.0f / 255, 185.0f / 255, 1, 1}, RED{1, 103.0f / 255, 96.0f / 255, 1}, WHITE{1, 1, 1, 1},
        PALE{230.0f / 255, 230.0f / 255, 130.0f / 255, 1}, ORANGE{235.0f / 255, 165.0f / 255, 75.0f / 255, 1};
    StripTexts t;
    const bool shows_power = mage && !(cell >= 1 && cell <= 4 && st[Stat::AttackBlow] > 0);
    if (shows_power) t.left = i18n::fill(i18n::tr("Pwr: {power}"), {{"power", power}});
    else t.left = i18n::fill(i18n::tr("A: {v}"), {{"v", std::max(st[Stat::AttackBlow], st[Stat::AttackShot])}});
    const bool up = st[Stat::AttackBlow] > base[Stat::AttackBlow] || st[Stat::AttackShot] > base[Stat::AttackShot] ||
                    power > base[Stat::MagicPower];
    const bool down = st[Stat::AttackBlow] < base[Stat::AttackBlow] || st[Stat::AttackShot] < base[Stat::AttackShot] ||
                      power < base[Stat::MagicPower];
    t.left_color = up ? BLUE : down ? RED : WHITE;
    const int64_t blow = int64_t(st[Stat::DefenceBlow]) + defence_bonus;
    const int64_t shot = int64_t(defence_bonus) + row_bonus + st[Stat::DefenceShot];
    if (blow > 0 || shot > 0) t.right = i18n::fill(i18n::tr("D: {blow}/{shot}"), {{"blow", blow}, {"shot", shot}});
    const Stat d = row_bonus >= 1 ? Stat::DefenceShot : Stat::DefenceBlow;
    t.right_color = st[d] < base[d] ? RED : st[d] > base[d] ? BLUE : PALE;
    t.actions = i18n::fill(i18n::tr("Mnvr: {mn}"), {{"mn", st[Stat::Manevres]}});
    t.actions_color = st[Stat::Manevres] < base[Stat::Manevres] ? RED : WHITE;
    t.initiative = i18n::fill(i18n::tr("Ini: {ini}"), {{"ini", st[Stat::Initiative]}});
    t.initiative_color = st[Stat::Initiative] < base[Stat::Initiative] ? RED : PALE;
    const int32_t max = st.max_hp();
    if (hp < max) t.hits = i18n::fill(i18n::tr("Hits: {hp}/{max}"), {{"hp", std::max(hp, 0)}, {"max", max}});
    else t.hits = i18n::fill(i18n::tr("Hits: {max}"), {{"max", max}});
    t.hits_color = hp < max ? RED : ORANGE;
    return t;
}

float strip_size(float base, const std::function<bool(float)>& fits) {
    float size = base;
    while (!fits(size) && size - 0.5f > 7) size -= 0.5f;
    return std::max(size, 7.0f);
}

bool strip_opaque(uint8_t art) {
    if (const auto t = chrome::strip_texture(art)) return t->opaque;
    return chrome::surface_opaque(4);
}

void stat_strip_impl(Rect r, const rules::units::Stats& st, const rules::units::Stats& base, int32_t power, bool mage,
                     uint8_t cell, int32_t hp, int32_t row_bonus, StripExtras extras) {
    if (auto t = chrome::strip_texture(extras.art))
        sharp::draw(t->id, r.x, r.y, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w, r.h));
    else chrome::surface_alpha(r, 4, 1);
    if (extras.warning) chrome::fill(r, {0.75f, 0.25f, 0, 0.4f});
    qm_font::with_face(Face::Regular, [&] {
        const float e = r.w / 94;
        const float size0 = qm_font::native_size(Face::Regular, snap(e) * pt(Face::Regular) / 0.72f);
        const float asc = ascent(size0);
        const StripTexts t = strip_texts(st, base, power, mage, cell, hp, row_bonus, extras.defence_bonus);
        const float avail = r.w - 3 * e;
        const float s1 = strip_size(size0, [&](float s) {
            float need = width_of(t.left, s);
            if (!t.right.empty()) need += std::max(width_of(" ", s), 0.3f * s) + width_of(t.right, s);
            return need <= avail;
        });
        widgets::text_exact(t.left, t.left_color, r.x + 2 * e, r.y + 2 * e + asc, s1);
        if (!t.right.empty())
            widgets::text_exact(t.right, t.right_color, r.x + r.w - e - width_of(t.right, s1), r.y + 2 * e + asc, s1);
        // Longer words (the Russian ones) take a smaller size than run into
        // each other.
        const float s2 = strip_size(size0, [&](float s) {
            return width_of(t.actions, s) + std::max(width_of(" ", s), 0.3f * s) + width_of(t.initiative, s) <= avail;
        });
        widgets::text_exact(t.actions, t.actions_color, r.x + 2 * e, r.y + 14 * e + asc, s2);
        widgets::text_exact(t.initiative, t.initiative_color, r.x + r.w - e - width_of(t.initiative, s2),
                            r.y + 14 * e + asc, s2);
        const float hw = width_of(t.hits, size0);
        widgets::text_exact(t.hits, t.hits_color, r.x + e * std::floor(((r.w - hw) / e) * 0.5f), r.y + 26 * e + asc,
                            size0);
    });
}

void unit_strip(Rect r, const rules::units::Unit& u, const rules::content::Content& c, StripExtras extras) {
    const rules::units::Stats st = u.stats(c);
    const auto [dr, dc] = c.formation.display(u.slot.row, u.slot.col);
    const int32_t row_bonus = u.slot.row == rules::formation::Row::Back ? c.options.row2_def : 0;
    stat_strip_impl(r, st, st, st[Stat::MagicPower], rules::ai::attack_kind(c, u.def) == 17, uint8_t(dr * 6 + dc), u.hp,
                    row_bonus, extras);
}

void card_signs(Rect sq, const rules::units::Unit& u, bool upgrade, uint64_t now, const rules::content::Content& c) {
    const float g = sq.w / 92, z = 22 * g;
    float x = sq.x;
    const Color fallback{0.0f, 0.89f, 0.19f, 1};
    if (upgrade) {
        game_look::badge("Sign-Upgrade", fallback, x + z / 2, sq.y + g + z / 2, z);
        x += 23 * g;
    }
    if (!u.potions.empty()) game_look::badge("sign-potion", fallback, x + z / 2, sq.y + g + z / 2, z);
    spell_badges::draw(sq, u.spells, u.drain, now, c);
}

}  // namespace ui::unit_sheet
