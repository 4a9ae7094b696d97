#include "ui/map/world_view/tooltips.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/clock/clock.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/magic/spell.hpp"
#include "game/rules/units/stats.hpp"
#include "game/rules/world/world.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/controls/widgets/placement.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/rest/rest.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "game/rules/magic/cast.hpp"

namespace ui::world_view {

namespace {

using rules::world::LocationKind;
using rules::world::Troop;
using qm_font::Face;

constexpr shell::Color rgb(int r, int g, int b) { return {float(r) / 255, float(g) / 255, float(b) / 255, 1}; }

Face face_of(Ink ink) { return ink == Ink::Name || ink == Ink::Note ? Face::Label : Face::Regular; }

std::string info(std::string_view key, std::string_view english) {
    return dialog::caption_text_in("Info", key, english);
}

bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// A squad member as a troop of the grid: type, level, lost hit points and slot.
Troop member_troop(const rules::playthrough::Game& g, const rules::units::Unit& u) {
    Troop t;
    t.unit = u.def;
    t.level = u.level;
    t.hurt = std::max(u.max_hp(*g.content) - u.hp, 0);
    t.slot = u.slot;
    return t;
}

// The line size of a face at a scale: the bitmap font's nominal size, 11 without one.
float face_size(Face face, float s) { return s * qm_font::bitmap_native_size(face).value_or(11.0f) / 0.72f; }

float width_in(Face face, std::string_view text, float size) {
    return qm_font::with_face(face, [&] { return widgets::measure(text, qm_font::native_size(face, size)).width; });
}

bool is_hold(LocationKind k) {
    return k == LocationKind::Castle || k == LocationKind::Fort || k == LocationKind::Ruins;
}

}  // namespace

shell::Color ink_colour(Ink ink, uint8_t style) {
    switch (ink) {
        case Ink::Plain:
            return style == TIP_HOSTILE   ? rgb(235, 165, 75)
                   : style == TIP_NEUTRAL ? rgb(155, 155, 155)
                                          : rgb(155, 255, 155);
        case Ink::Name:
            return style == TIP_HOSTILE   ? rgb(255, 175, 85)
                   : style == TIP_NEUTRAL ? rgb(175, 175, 175)
                                          : rgb(155, 255, 155);
        case Ink::Lore: return rgb(235, 165, 75);
        case Ink::Note: return rgb(255, 175, 85);
        case Ink::Condition: return {0.55f, 0.72f, 1.0f, 1};
    }
    return rgb(155, 255, 155);
}

float ink_height(Ink ink) { return ink == Ink::Name || ink == Ink::Note ? 16.0f : 12.0f; }

Tooltip army_tooltip(const rules::playthrough::Game& g, const rules::world::Army& a) {
    Tooltip t;
    const std::string_view shown = a.shown_name();
    t.title = shown.empty() ? info("NoNameArmy", "Unknown army") : std::string(shown);
    if (!a.leader_name.empty() && a.troops.size() >= 2) {
        t.lines.emplace_back(info("Commander", "Leader"), Ink::Plain);
        t.lines.emplace_back(a.leader_name, Ink::Name);
    }
    if (!blank(a.description)) t.lines.emplace_back(g.fill_text(a.description), Ink::Lore);
    std::vector<rules::units::SpellSlots> groups;
    groups.reserve(a.troops.size());
    for (const Troop& tr : a.troops) groups.push_back(tr.spells);
    const uint64_t now = rules::clock::whole_minutes(g.clock.minutes);
    std::vector<std::string> labels;
    for (const auto& line : rules::magic::spell_lines(groups, now)) {
        const auto* spell = g.spell(line.spell);
        if (!spell) continue;
        const std::string remaining =
            line.lasting ? std::string("∞")
                         : rules::clock::duration_label(double(line.until > now ? line.until - now : 0));
        std::string label = std::string(spell->name) + " (" + remaining;
        if (line.count < line.of)
            label += ", " + i18n::fill(i18n::tr("{n} of {total}"),
                                       {{"n", uint64_t(line.count)}, {"total", uint64_t(line.of)}});
        labels.push_back(label + ")");
    }
    if (!labels.empty()) {
        std::string joined;
        for (const auto& l : labels) joined += (joined.empty() ? "" : ", ") + l;
        t.lines.emplace_back(i18n::fill(i18n::tr("Under spells: {spells}"), {{"spells", std::string_view(joined)}}),
                             Ink::Condition);
    }
    int64_t hurt = 0;
    for (const Troop& tr : a.troops) hurt += tr.hurt;
    if (hurt > 0) t.lines.emplace_back(i18n::fill(i18n::tr("Wounded: -{hurt} hits"), {{"hurt", hurt}}), Ink::Condition);
    t.units = a.troops;
    t.grid_on_top = true;
    t.hostile_portraits = a.attitude < 0;
    t.style = rules::world::relation(a.ai.relations[0]) <= 0 ? TIP_HOSTILE : TIP_NORMAL;
    return t;
}

Tooltip hero_tooltip(const rules::playthrough::Game& g) {
    Tooltip t;
    t.title = info("HeroArmy", "Hero's army");
    t.lines.emplace_back(info("Commander", "Leader"), Ink::Plain);
    t.lines.emplace_back(g.hero_name(), Ink::Name);
    for (const auto& u : g.squad) t.units.push_back(member_troop(g, u));
    t.grid_on_top = true;
    return t;
}

Tooltip location_tooltip(const rules::playthrough::Game& g, const rules::world::Location& l) {
    using rules::world::ArmyOwner;
    using rules::world::PlayerOwner;
    Tooltip t;
    const std::string_view shown = l.shown_name();
    t.title = shown.empty() ? info("NoNameBuilding", "Unknown building") : std::string(shown);
    const bool player = std::holds_alternative<PlayerOwner>(l.owner);
    std::string owner;
    if (is_hold(l.kind) && player) {
        owner = g.hero_name_set ? g.hero_name() : std::string(i18n::tr("you"));
    } else if (is_hold(l.kind) && std::holds_alternative<ArmyOwner>(l.owner)) {
        const uint8_t n = std::get<ArmyOwner>(l.owner).id;
        const auto& names = g.world.army_names;
        if (n != 0 && n <= names.size()) owner = names[n - 1];
    } else {
        owner = l.owner_name;
    }
    if (!blank(owner)) {
        t.lines.emplace_back(info("Owner", "Owner"), Ink::Plain);
        t.lines.emplace_back(owner, Ink::Name);
    }
    if (!blank(l.description)) t.lines.emplace_back(g.fill_text(l.description), Ink::Plain);
    if (l.kind == LocationKind::Village && l.tribute_gold <= 0 && l.tribute_mana <= 0)
        t.lines.emplace_back(info("VillageEmptyGold", "(tribute already collected)"), Ink::Note);
    if (l.kind != LocationKind::Town) {
        std::vector<Troop> defenders;
        if (!l.cleared)
            for (const Troop& tr : l.garrison)
                if (!tr.died_at) defenders.push_back(tr);
        for (const auto& s : l.stationed)
            if (s.unit.hp > 0) defenders.push_back(member_troop(g, s.unit));
        const std::string caption = info("Defenders", "The garrison's defenders:");
        if (l.kind == LocationKind::Ruins) {
            if (!defenders.empty() && !t.lines.empty()) {
                t.lines.emplace_back("", Ink::Plain);
                t.lines.emplace_back(caption, Ink::Plain);
                t.lines.emplace_back(info("NoNameArmy", "Unknown army"), Ink::Name);
            }
        } else {
            if (!defenders.empty()) t.caption = caption;
            t.units = std::move(defenders);
        }
    }
    t.hostile_portraits = !player;
    if (rules::world::is_bridge(l.kind)) {
        t.style = TIP_NEUTRAL;
    } else if ((l.kind == LocationKind::Castle || l.kind == LocationKind::Fort) && !player) {
        t.style = l.attitude <= 0 ? TIP_HOSTILE : TIP_NORMAL;
    } else if (l.kind == LocationKind::Ruins && !player) {
        const bool alive =
            std::any_of(l.garrison.begin(), l.garrison.end(), [](const Troop& tr) { return !tr.died_at; });
        t.style = l.cleared || !alive ? TIP_NEUTRAL : TIP_HOSTILE;
    }
    return t;
}

GridShape grid_shape(const rules::formation::Formation& f) {
    const bool wide = f.columns == 4 || f.columns == 6;
    GridShape s;
    s.columns = wide && f.with_reserve ? 6 : f.columns;
    s.rows = wide ? 2 : (f.with_reserve ? 3 : 2);
    s.width = wide && f.with_reserve ? 328.0f : float(f.columns) * 56 - 8;
    s.height = float(s.rows) * 56 - 8;
    return s;
}

float snap_scale(float v) {
    const float n = std::round(v);
    if (n >= 0.85f * v && n >= 1 && n <= 1.12f * v) return n;
    return v;
}

TipScreen tip_screen() {
    TipScreen t;
    const shell::Size w = widgets::screen_size();
    t.window_w = float(w.w), t.window_h = float(w.h);
    const auto& fs = frame_state::SCREEN.slot();
    t.screen_w = fs.width > 0 && fs.height > 0 ? fs.width : t.window_w;
    t.screen_h = fs.width > 0 && fs.height > 0 ? fs.height : t.window_h;
    t.bar = bar_height_now();
    t.bar_height = chrome::bar_height();
    t.k = chrome::k();
    t.dp = display::DP;
    t.text_size = display::TEXT_SIZE;
    return t;
}

namespace {

struct Measure {
    std::vector<std::pair<std::string, Ink>> wrapped;
    float t = 0;
};

Measure wrap_lines(const Tooltip& tip, float s, float wrap_width) {
    Measure m;
    for (const auto& [text, ink] : tip.lines) {
        if (blank(text)) {
            m.wrapped.emplace_back("", ink);
        } else {
            const Face f = face_of(ink);
            const float size = face_size(f, s);
            for (auto& piece :
                 qm_font::with_face(f, [&, &text = text] { return widgets::wrap(text, wrap_width, size); }))
                m.wrapped.emplace_back(std::move(piece), ink);
        }
    }
    for (const auto& w : m.wrapped) m.t += ink_height(w.second) + 3;
    return m;
}

float height_units(const Tooltip& tip, float t, float g) {
    if (tip.grid_on_top) return g + 45 + (t > 0 ? std::min(t, 353.0f) + 10 : 2);
    if (tip.caption) return t > 0 ? t + g + 79 : g + 70;
    return t > 0 ? t + 47 : 29;
}

}  // namespace

TipLayout plan_tooltip(const Tooltip& tip, const TipScreen& sc, const GridShape& grid) {
    const float k = sc.k;
    float G = k;
    if (sc.dp > 0) {
        const float L = snap_scale(
            std::max(k, std::min({sc.dp, (sc.window_w - 12) / 480, (sc.window_h - sc.bar_height - 4) / 211})));
        G = std::max(std::min(L, (sc.window_w - 12) / 480), k);
    }
    const bool gridded = tip.caption || tip.grid_on_top;
    auto layout = [&](float s, float q) {
        TipLayout out;
        out.s = s, out.q = q;
        out.width = std::min(348 * s, sc.screen_w - 8);
        Measure m = wrap_lines(tip, s, out.width * 332 / 348);
        out.wrapped = std::move(m.wrapped);
        out.text_h = m.t;
        out.units_h = height_units(tip, m.t, gridded ? q * grid.height / s : 0);
        return out;
    };
    std::optional<TipLayout> chosen;
    for (const float R : {1.5f, 1.25f, 1.0f}) {
        if (R > sc.text_size + 0.001f) continue;
        const float s = R == 1.0f ? G : snap_scale(G * R);
        TipLayout l = layout(s, k);
        if (l.units_h <= 512 && s * l.units_h <= sc.screen_h - sc.bar && (!tip.grid_on_top || l.text_h <= 353)) {
            chosen = std::move(l);
            break;
        }
    }
    const float s = chosen ? chosen->s : G;
    TipLayout out = layout(s, k);
    if (tip.grid_on_top && sc.dp > 0) {
        const float A = out.text_h > 0 ? std::min(std::min(out.text_h, 353.0f) + 55, 512.0f) : 47;
        const float q =
            std::max(k, std::min({s, (sc.screen_h - sc.bar - A * s) / grid.height, out.width / grid.width}));
        out.q = q;
        out.units_h = height_units(tip, out.text_h, q * grid.height / s);
    }
    out.height = s * std::min(out.units_h, 512.0f);
    return out;
}

float formation_grid(const rules::playthrough::Game& g, const assets::Assets& assets, const std::vector<Troop>& units,
                     bool hostile, float x, float y, float q) {
    const auto& f = g.content->formation;
    const GridShape shape = grid_shape(f);
    const float c = 48 * q, p = 56 * q;
    const shell::Color edge{0.8f, 0.8f, 0.84f, 1};
    for (uint8_t r = 0; r < shape.rows; ++r) {
        const float top = y + p * float(shape.rows - 1 - r);
        for (uint8_t i = 0; i < shape.columns; ++i) {
            const auto slot = f.at_display(r, i);
            if (!slot) continue;
            const shell::Rect cell{x + p * float(i), top, c, c};
            const auto unit = std::find_if(units.begin(), units.end(), [&](const Troop& t) {
                return f.contains(t.slot) && f.display(t.slot.row, t.slot.col) == std::pair<uint8_t, uint8_t>{r, i};
            });
            if (unit != units.end()) {
                assets.draw_portrait(unit->unit, hostile, {cell.x + q, cell.y + q, cell.w - 2 * q, cell.h - 2 * q});
                const float max = float(rules::units::Stats::of_level(*g.content, unit->unit, unit->level).max_hp());
                if (unit->died_at) {
                    game_look::wounds(cell, 0, max);
                    game_look::death_veil(cell);
                } else {
                    game_look::wounds(cell, max - float(unit->hurt), max);
                }
            } else {
                game_look::cell_icon(uint8_t(slot->row), cell);
            }
            chrome::outline(cell, 1, edge);
        }
    }
    return q * shape.height;
}

shell::Rect draw_tooltip_at(const rules::playthrough::Game& g, const assets::Assets& assets, const Tooltip& tip) {
    const TipScreen sc = tip_screen();
    const GridShape grid = grid_shape(g.content->formation);
    const TipLayout l = plan_tooltip(tip, sc, grid);
    const float s = l.s, k = sc.k, PW = l.width, HP = l.height;
    // Placement at the pointer, kept on the screen and above the bar.
    const mapped::Point ptr = frame_input::pointer();
    const float x = std::max(std::min(ptr.x - PW / 2, sc.screen_w - PW), 0.0f);
    const float y = std::max(std::min(ptr.y - HP / 2, sc.screen_h - sc.bar - HP), 0.0f);
    const shell::Rect P = widgets::placed({x, y, PW, HP}, ptr.x, ptr.y, PW, HP);
    widgets::tooltip_panel_styled(P, tip.style, s);
    // The title, cut to the panel.
    qm_font::with_face(Face::Title, [&] {
        const float TS = face_size(Face::Title, s);
        const float native = qm_font::native_size(Face::Title, TS);
        const std::string title = widgets::ellipsize(tip.title, PW * 340 / 348, TS);
        const float w = widgets::measure(title, native).width;
        widgets::shadow_text(title, {1, 1, 155.0f / 255, 1}, P.x + PW / 2 - w / 2, P.y + 13.5f * s + 0.36f * TS, TS);
    });
    float cy = P.y + 37 * s;
    if (tip.grid_on_top) {
        const float h =
            formation_grid(g, assets, tip.units, tip.hostile_portraits, P.x + (PW - grid.width * l.q) / 2, cy, l.q);
        cy += h + 8 * s;
    }
    auto draw_line = [&](const std::string& text, Ink ink, float top) {
        if (text.empty()) return;
        const Face f = face_of(ink);
        const float size = face_size(f, s);
        qm_font::with_face(f, [&] {
            const float w = width_in(f, text, size);
            widgets::shadow_text(text, ink_colour(ink, tip.style), P.x + PW / 2 - w / 2, top + s * ink_height(ink),
                                 size);
        });
    };
    for (const auto& [text, ink] : l.wrapped) {
        if (cy + s * ink_height(ink) > P.y + HP - 2 * s) break;
        draw_line(text, ink, cy);
        cy += s * ink_height(ink) + 3 * s;
    }
    if (tip.caption) {
        const float GY = P.y + HP - k * (grid.height + 10);
        const float CY = GY - 8 * k - 15 * s;
        if (!l.wrapped.empty())
            widgets::line(P.x + 2 * s, CY - 5 * k, P.x + PW - 2 * s, CY - 5 * k, 1, {0.8f, 0.8f, 0.84f, 1});
        draw_line(*tip.caption, Ink::Plain, CY);
        formation_grid(g, assets, tip.units, tip.hostile_portraits, P.x + (PW - grid.width * k) / 2, GY, k);
    }
    return P;
}

namespace {

// The footprint of a location: w columns left of the anchor, h rows above
// it, one more row for a wide one.
template <class F>
void footprint(const rules::world::Location& l, F&& f) {
    const int32_t w = l.size[0], h = l.size[1];
    const int32_t rows = w > h ? h + 1 : h;
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < rows; ++j) f(l.anchor[0] - i, l.anchor[1] - j);
}

bool seen_any(const rules::playthrough::Game& g, const rules::world::Location& l) {
    bool seen = false;
    footprint(l, [&](int32_t x, int32_t y) { seen = seen || g.fog.explored(x, y); });
    return seen;
}

std::optional<Tooltip> place_tip(const rules::playthrough::Game& g, size_t index) {
    const auto& l = g.world.locations[index];
    const bool holds = l.kind == LocationKind::Village || l.kind == LocationKind::Castle ||
                       l.kind == LocationKind::Fort || l.kind == LocationKind::Ruins || rules::world::is_bridge(l.kind);
    if (holds) {
        const rules::world::Army* best = nullptr;
        for (const auto& a : g.world.armies)
            if (a.mind.standing == index && (!best || a.id >= best->id)) best = &a;
        if (best) return army_tooltip(g, *best);
    }
    return location_tooltip(g, l);
}

Vec2 reference_point(const Camera& c, MapPoint p) {
    const Vec2 q = c.screen_at(p);
    return {q.x, q.y - c.scale * 12 / 32};
}

}  // namespace

std::optional<Tooltip> tooltip_under(const rules::playthrough::Game& g, const Camera& c, Vec2 ptr) {
    const auto& m = g.world.tiles();
    if (!c.flat()) {
        const auto [kind, index] =
            PICKS.with_borrow([&](const std::vector<PickQuad>& q) { return front_pick(q, ptr, sprite_masks); });
        if (kind == PICK_HERO) return hero_tooltip(g);
        if (kind == PICK_ARMY && index < g.world.armies.size()) {
            const auto& a = g.world.armies[index];
            const auto cell = a.tile(m);
            if (g.fog.explored(cell.first, cell.second)) return army_tooltip(g, a);
        }
        if (kind == PICK_LOCATION && index < g.world.locations.size() && seen_any(g, g.world.locations[index]))
            return place_tip(g, index);
    }
    const float R = std::max(c.scale / 32, 0.6f) * 22;
    auto near = [&](MapPoint p) {
        const Vec2 q = reference_point(c, p);
        return std::hypot(q.x - ptr.x, q.y - ptr.y) < R;
    };
    if (!g.hero_hidden() && near(hero_display_pos(g))) return hero_tooltip(g);
    for (const auto& a : g.world.armies) {
        const auto cell = a.tile(m);
        if (g.army_hidden(a) || !g.fog.explored(cell.first, cell.second)) continue;
        if (near(g.army_display_pos(a))) return army_tooltip(g, a);
    }
    const auto cell = c.tile_at_screen(ptr);
    if (!cell || !g.fog.explored(cell->first, cell->second)) return std::nullopt;
    auto at = g.world.location_covering(cell->first, cell->second);
    if (!at) at = g.world.location_at(cell->first, cell->second);
    if (!at || *at >= g.world.locations.size()) return std::nullopt;
    return place_tip(g, *at);
}

std::vector<FigureCast> figure_casts_list(const rules::playthrough::Game& g, uint8_t view_kind, double now) {
    std::vector<FigureCast> out;
    const double t = now - map_anim::LOST.slot();
    const auto& m = g.world.tiles();
    for (const auto& a : g.world.armies) {
        if (g.army_hidden(a) || a.ship || a.figure > 12) continue;
        const auto name = army_figure(a.figure, 0);
        if (!name) continue;
        FigureCast f;
        f.name = *name;
        if (!a.path.empty()) {
            const auto p = m.center(a.path.front()[0], a.path.front()[1]);
            f.facing = MapPoint{p.first, p.second};
        }
        f.frame = army_frame(g, a, t);
        f.position = g.army_display_pos(a);
        out.push_back(std::move(f));
    }
    if (view_kind != 1 && !g.hero_hidden() && !g.aboard()) {
        FigureCast f;
        f.name = hero_figure_name(g.hero_figure, g.archetype, false);
        f.position = hero_display_pos(g);
        if (const auto h = g.display_heading()) {
            f.facing = *h;
            f.frame = walk_frame(now);
        } else {
            f.facing = g.standing_heading();
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<std::pair<std::string, shell::Color>> spell_hint_lines(const rules::playthrough::Game& g, uint32_t spell,
                                                                   size_t answer, uint32_t target) {
    std::vector<std::pair<std::string, shell::Color>> lines;
    const auto* def = g.spell(spell);
    if (!def) return lines;
    lines.emplace_back(def->name, shell::Color{1, 1, 1, 1});
    if (answer == 2) {
        lines.emplace_back(info("SpellTargetHint", "Pick a target for the spell!"), shell::Color{1, 0.82f, 0.42f, 1});
    } else if (answer % 2 == 1) {
        const std::string text = info("SpellFriendHint", "Friendly characters cannot be the target of evil spells!");
        for (const std::string& piece : widgets::plain_pieces(text)) {
            const size_t a = piece.find_first_not_of(" \t\r\n"), b = piece.find_last_not_of(" \t\r\n");
            lines.emplace_back(a == std::string::npos ? "" : piece.substr(a, b - a + 1),
                               shell::Color{1, 0.33f, 0.25f, 1});
        }
    } else {
        const shell::Color blue{0.45f, 0.7f, 1, 1};
        lines.emplace_back(info("SpellHint", "The spell's target is picked -"), blue);
        std::string name;
        for (const auto& a : g.world.armies)
            if (a.uid == target) name = std::string(a.shown_name());
        lines.emplace_back(name, blue);
    }
    lines.emplace_back(info("SpellCancelHint", "Cancel: right click or ESC"), shell::Color{1, 0.92f, 0.6f, 1});
    return lines;
}

std::optional<uint8_t> tooltip_step(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c,
                                    const TipGates& gates) {
    std::optional<uint8_t> cursor;
    const mapped::Point ptr = frame_input::pointer();
    // Only draws: the tip stands while the right button is held.
    const bool right = !gates.blocked && !gates.dragging && frame_input::is_mouse_button_down(2) &&
                       !frame_input::is_mouse_button_down(0);
    const int mode = fake_touch::current_mode();
    const bool touch_like = mode == 1 || (mode == 2 && touchpad::SETTING.slot());
    const auto& rest = rest::STATE;
    const bool resting = touch_like && rest.resting && clock::now() - rest.last_activity >= 0.35 && !gates.blocked &&
                         !gates.dragging;
    const shell::Rect& vp = c.viewport;
    const shell::Rect bar = bar_rect();
    const bool in_view = ptr.x >= vp.x && ptr.x <= vp.x + vp.w && ptr.y >= vp.y && ptr.y <= vp.y + vp.h;
    const bool on_bar = bar.h > 0 && ptr.x >= bar.x && ptr.x <= bar.x + bar.w && ptr.y >= bar.y &&
                        ptr.y <= bar.y + bar.h;
    if (!gates.hidden && gates.hero_idle && !gates.over_minimap && (right || resting) && in_view && !on_bar) {
        if (const auto tip = tooltip_under(g, c, {ptr.x, ptr.y})) {
            assets::Assets a;
            // Borrowed, not owned: the art and the content outlive the frame.
            if (art) a.art = std::shared_ptr<qm_art::QmArt>(std::shared_ptr<qm_art::QmArt>(), art);
            a.content = g.content;
            const bool legacy = display::DP > 0 || display::TEXT_SIZE != 1;
            const shell::Rect r = qm_font::legacy_metrics_if(legacy, [&] { return draw_tooltip_at(g, a, *tip); });
            if (right) cursor = 7;
            else if (!touchpad::enabled() && ptr.x >= r.x && ptr.x <= r.x + r.w && ptr.y >= r.y && ptr.y <= r.y + r.h)
                cursor = 7;
        }
    }
    const Targeting aim = TARGETING.slot();
    if (aim.on && gates.hero_idle && !gates.busy && !gates.blocked) {
        size_t answer = 2;
        uint32_t target = 0;
        const auto cell = c.tile_under_mouse();
        if (cell && !gates.over_minimap) {
            const auto r = g.curse_aim(cell->first, cell->second);
            answer = r.index();
            if (const auto* army = std::get_if<rules::magic::Army>(&r)) target = army->uid;
        }
        const auto lines = spell_hint_lines(g, aim.spell, answer, target);
        if (!lines.empty()) widgets::hint_box_always(lines, 510 * chrome::k());
    }
    return cursor;
}

}  // namespace ui::world_view
