#include "ui/map/world_view/hover.hpp"

#include "game/rules/playthrough/game.hpp"
#include "game/rules/world/world.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::world_view {

namespace {

using rules::world::LocationKind;

const shell::Color GREEN{0.2f, 0.95f, 0.2f, 0.55f};
const shell::Color RED{0.95f, 0.15f, 0.1f, 0.55f};

// The footprint's rows: one more for a building wider than tall.
int32_t footprint_rows(const rules::world::Location& l) { return l.size[0] > l.size[1] ? l.size[1] + 1 : l.size[1]; }

}  // namespace

bool near_footprint(const rules::world::Location& l, CellXY c) {
    const int32_t w = l.size[0], rows = footprint_rows(l);
    if (w <= 0 || rows <= 0) return false;
    const int32_t x0 = l.anchor[0] - (w - 1), y0 = l.anchor[1] - (rows - 1);
    return c.first >= x0 - 1 && c.first <= l.anchor[0] + 1 && c.second >= y0 - 1 && c.second <= l.anchor[1] + 1;
}

cursor::Hover map_hover(const rules::playthrough::Game& g, CellXY cell, bool over_interface) {
    cursor::Hover h;
    const auto& m = g.world.tiles();
    const auto [x, y] = cell;
    h.unexplored = !m.inside(x, y) || !g.fog.explored(x, y);
    if (over_interface) {
        h.neutral = true;
        return h;
    }
    h.targetable = g.can_target(x, y);
    if (h.unexplored) return h;
    const auto hero = g.tile();
    if (hero.first == x && hero.second == y) {
        h.on = cursor::OnCell::HeroCell;
    } else {
        bool found = false;
        for (const auto& a : g.world.armies) {
            const auto t = a.tile(m);
            if (t.first != x || t.second != y) continue;
            h.on = cursor::OnCell::Army;
            h.army = {rules::world::relation(a.ai.relations[0]), g.meeting_marked(a.id)};
            found = true;
            break;
        }
        const auto ship = g.parked_ship();
        if (!found && ship && ship->first == x && ship->second == y) h.on = cursor::OnCell::HeroShip;
    }
    if (const auto at = g.world.location_covering(x, y)) {
        const auto& l = g.world.locations[*at];
        if (g.aboard() && rules::world::is_bridge(l.kind)) {
            h.on = cursor::OnCell::Nothing;
            h.targetable = false;
            return h;
        }
        cursor::HoverLocation hl;
        hl.cursor_class = uint8_t(l.kind == LocationKind::Camp ? LocationKind::Fort : l.kind);
        for (const auto& a : g.world.armies)
            if (a.mind.standing == *at)
                hl.armies.push_back({rules::world::relation(a.ai.relations[0]), g.meeting_marked(a.id)});
        hl.garrison = !l.cleared && !l.garrison.empty();
        hl.neutral_owner = std::holds_alternative<rules::world::NeutralOwner>(l.owner);
        hl.attitude = l.attitude;
        h.location = std::move(hl);
    }
    return h;
}

HoverLook hover_look(const rules::playthrough::Game& g, CellXY cell, const cursor::Hover& f) {
    HoverLook look;
    look.cell = cell;
    auto mark = [&](bool red) {
        look.picture = red ? "Selection-1" : "Selection-0";
        look.tint = red ? RED : GREEN;
    };
    if (f.neutral || f.on == cursor::OnCell::HeroCell) return look;
    if (!f.location) {
        if (f.on == cursor::OnCell::Army || f.on == cursor::OnCell::HeroShip || f.targetable) mark(false);
        return look;
    }
    const auto& l = *f.location;
    const auto kind = LocationKind(l.cursor_class);
    const bool hold = kind == LocationKind::Village || kind == LocationKind::Castle || kind == LocationKind::Fort ||
                      kind == LocationKind::Ruins;
    const bool hostile_station =
        std::any_of(l.armies.begin(), l.armies.end(), [](const cursor::HoverArmy& a) { return a.attitude <= 0; });
    if (rules::world::is_bridge(kind)) mark(!l.armies.empty());
    else if (kind == LocationKind::Ruins && !l.garrison) mark(false);
    else if (hold && hostile_station) mark(true);
    else if ((kind == LocationKind::Castle || kind == LocationKind::Fort) && l.garrison && l.attitude <= 0) mark(true);
    else if (kind == LocationKind::Ruins && l.garrison) mark(true);
    else mark(false);
    look.location = g.world.location_at(cell.first, cell.second);
    return look;
}

namespace {

PickHighlight pick_shown(const rules::playthrough::Game& g, MapView& v, const Camera& c, std::optional<CellXY> pointed,
                         const HighlightGates& gates, double now) {
    PickHighlight out;
    const Targeting aim = TARGETING.slot();
    if (aim.on) {
        out.kind = 2;
        const auto cell = c.tile_under_mouse();
        if (!gates.hero_idle || !cell || gates.over_minimap) return out;
        out.kind = 0;
        out.cell = *cell;
        const auto answer = g.curse_aim(cell->first, cell->second);
        const auto hero = g.tile();
        if (answer.index() == 0) {
            out.picture = "Selection-2";
            out.colour = {0, 196.0f / 255, 1, 1};
        } else if (g.spell_can_reach(cell->first, cell->second) &&
                   !(hero.first == cell->first && hero.second == cell->second)) {
            out.picture = "Selection-2";
            out.colour = {223.0f / 255, 0, 0, 1};
        }
        return out;
    }
    const auto& look = v.hover_look;
    const bool busy = v.cursor_kind == 3;
    const bool lit_now = !gates.blocked && !busy && look && look->location && pointed && *pointed == look->cell;
    out.kind = 0;
    if (lit_now) {
        v.lit_location = {{*look->location, now}};
        out.kind = 1;
    } else if (!gates.blocked && v.lit_location && !busy) {
        const size_t index = v.lit_location->first;
        const bool beside = (!look || !look->location) && pointed && index < g.world.locations.size() &&
                            near_footprint(g.world.locations[index], *pointed);
        if (beside) {
            v.lit_location = {{index, now}};
            out.kind = 1;
        } else if (now - v.lit_location->second < 0.3) {
            out.kind = 1;
        } else {
            v.lit_location.reset();
        }
    } else {
        v.lit_location.reset();
    }
    if (v.lit_location) out.location = v.lit_location->first;
    if (!look) {
        out.kind = 2;
    } else {
        out.cell = look->cell;
        out.picture = look->picture.value_or("");
        out.colour = look->tint;
    }
    return out;
}

}  // namespace

PickHighlight pick_highlight(const rules::playthrough::Game& g, MapView& v, const Camera& c,
                             std::optional<CellXY> pointed, const HighlightGates& gates, double now) {
    PickHighlight out = pick_shown(g, v, c, pointed, gates, now);
    // The lit place still follows the pointer; only its mark is left out.
    if (gates.hidden) out.kind = 2;
    return out;
}

void hover_step(const rules::playthrough::Game& g, MapView& v, const Camera& c, std::optional<CellXY> pointed,
                const HighlightGates& gates) {
    if (!g.path.empty()) {
        v.cursor_kind = 0;
        v.hover_cell.reset();
        v.hover_look.reset();
    } else if (!pointed) {
        v.cursor_kind = 0;
    } else if (v.hover_cell != pointed) {
        v.hover_cell = pointed;
        const cursor::Hover facts = map_hover(g, *pointed, gates.over_minimap);
        v.cursor_kind = cursor::map_pointer(v.cursor_kind, facts);
        v.hover_look = hover_look(g, *pointed, facts);
    }
    if (TARGETING.slot().on && gates.hero_idle && v.cursor_kind != 3) {
        const auto cell = c.tile_under_mouse();
        if (cell && !gates.over_minimap) {
            cursor::Hover facts = map_hover(g, *cell, false);
            facts.location.reset();
            facts.on = cursor::OnCell::Nothing;
            v.cursor_kind = cursor::map_pointer(0, facts);
        } else {
            v.cursor_kind = 0;
        }
    }
}

}  // namespace ui::world_view
