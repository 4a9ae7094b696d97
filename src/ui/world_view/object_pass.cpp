#include "ui/world_view/object_pass.hpp"

#include <algorithm>
#include <cmath>

#include "ui/clock.hpp"
#include "ui/map_anim/map_anim.hpp"
#include "ui/qm_art/qm_art.hpp"
#include "ui/world_view/cards_draw.hpp"
#include "ui/world_view/decor/decor.hpp"
#include "ui/world_view/figures.hpp"
#include "ui/world_view/ground.hpp"
#include "ui/world_view/living_draw.hpp"
#include "ui/world_view/standing.hpp"
#include "ui/world_view/terrain_draw.hpp"

namespace ui::world_view {

namespace {

CellRange visible_cells(const rules::map::TileMap& m, const Camera& c) {
    if (c.flat()) return terrain_cells(m, c);
    const float h = c.pitch_rows();
    CellRange r;
    r.c0 = std::max(int32_t(std::floor(c.ground.x)) - 2, 0);
    r.c1 = std::min<int32_t>(m.width, int32_t(std::ceil(c.ground.x + c.ground.w)) + 3);
    r.r0 = std::max(int32_t(std::floor(c.ground.y / h)) - 2, 0);
    r.r1 = std::min<int32_t>(m.height, int32_t(std::ceil((c.ground.y + c.ground.h) / h)) + 3);
    return r;
}

// The box a figure stands in, for culling: a figure cell when the art has
// one, else the 30-point box of the tokens.
shell::Rect figure_box(qm_art::QmArt* art, const Camera& c, MapPoint p) {
    if (const auto r = figure_rect(art, "Hero-Knight", c, false, p)) return *r;
    const Vec2 f = c.flat_at(p);
    return {f.x - 15, f.y - 25, 30, 30};
}

// A building whose picture has depth cards is drawn from them.
bool building_cards(const WorldDraw& r, const Camera& c, const Location& l, bool picked) {
    if (!r.art) return false;
    const auto& atlas = r.art->atlas();
    if (!atlas) return false;
    const qm_art::Slot* slot = atlas->slot(1, l.picture[0], l.picture[1]);
    const auto* cards = atlas->building_cards(l.picture[0], l.picture[1]);
    if (!slot || !cards || cards->empty()) return false;
    const shell::Rect at = building_picture(l, r.art, c);
    const auto living = living_of(c, r.art, l);
    draw_building_group(c, *atlas, *slot, *cards, picked, at.x, at.y, c.scale / 32, building_foot(l, c), 1,
                        living ? living->living : nullptr);
    return true;
}

bool seen(const rules::game::Game& g, const Decoration& o) {
    const Vec2 f = object_fog(o);
    return g.fog.explored(int32_t(f.x), int32_t(f.y));
}

// The decorations the draw list points into this frame.
inline constinit local::Local<std::shared_ptr<const std::vector<Decoration>>> FRAME_DECOR{
    [] { return std::shared_ptr<const std::vector<Decoration>>(); }};

void decorations(const rules::game::Game& g, const Camera& c, CellRange cells, DrawList& list) {
    auto& kept = FRAME_DECOR.slot();
    kept.reset();
    if (!decor::ON) return;
    kept = decor::current(g);
    const auto& all = *kept;
    const int32_t r1 = std::min(cells.r1 + 3, g.world.tiles().height), c1 = cells.c1 + 3;
    auto it = std::lower_bound(all.begin(), all.end(), cells.r0, [](const Decoration& o, int32_t r) { return o.row < r; });
    for (; it != all.end() && it->row < r1; ++it) {
        if (it->column < cells.c0 || it->column >= c1 || !seen(g, *it)) continue;
        list.push_back({object_key(c, *it, object_foot(*it, c)), {Drawable::Decor, uint64_t(it - all.begin())}});
    }
}

void draw_decoration(const WorldDraw& r, const Camera& c, const Decoration& o) {
    const shell::Rect p = object_picture(o, r.art, c);
    const ObjectLook look = object_look();
    const float v = small_fade(std::min(p.w, p.h) * look.density);
    if (v > 0) standing(c, object_foot(o, c), p, v, [&](float vis) { draw_object(o, r.art, c, look, vis); });
}

}  // namespace

ObjectLook object_look() {
    ObjectLook look;
    look.anim_level = map_anim::LEVEL.slot();
    look.anim_ms = int64_t(clock::now() * 1000);
    return look;
}

int64_t object_key(const Camera& c, const Decoration& o, Vec2 foot) {
    const int64_t plant = o.kind > 8 ? 1 : 0;
    return rotated(c) ? rotated_key(c, plant, foot) : flat_key({o.column, o.row}) + plant;
}

void map_objects(const WorldDraw& r, const Camera& c, DrawList& list) {
    const rules::game::Game& g = *r.game;
    const auto& m = g.world.tiles();
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    const CellRange cells = visible_cells(m, c);
    if (cells.c1 <= cells.c0 || cells.r1 <= cells.r0) return;
    const ObjectLook look = object_look();
    // Objects reach up and left from their cell: look a few cells further down and right.
    const auto found = m.objects_in_rect(cells.c0, std::min(cells.c1 + 3, m.width), cells.r0,
                                         std::min(cells.r1 + 3, m.height));
    for (const uint32_t i : found) {
        if (i >= m.decorations.size()) continue;
        const Decoration& o = m.decorations[i];
        if (!seen(g, o)) continue;
        const Vec2 foot = object_foot(o, c);
        if (hill_class(o.kind)) {
            const shell::Rect p = object_picture(o, r.art, c);
            const float v = small_fade(std::min(p.w, p.h) * look.density);
            if (v > 0) standing(c, foot, p, v, [&](float vis) { draw_object(o, r.art, c, look, vis); });
            continue;
        }
        list.push_back({object_key(c, o, foot), {Drawable::MapObject, i}});
    }
    decorations(g, c, cells, list);
}

void draw_entry(const WorldDraw& r, const Camera& c, const DrawEntry& e) {
    const rules::game::Game& g = *r.game;
    const auto& m = g.world.tiles();
    const double seconds = clock::now();
    switch (e.kind) {
        case Drawable::MapObject: {
            if (e.index >= m.decorations.size()) return;
            draw_decoration(r, c, m.decorations[e.index]);
            return;
        }
        case Drawable::Decor: {
            const auto& kept = FRAME_DECOR.slot();
            if (kept && e.index < kept->size()) draw_decoration(r, c, (*kept)[e.index]);
            return;
        }
        case Drawable::Building:
        case Drawable::BuildingCards: {
            if (e.index >= g.world.locations.size()) return;
            const bool picked = r.pick && r.pick->kind == 1 && r.pick->location == e.index;
            const Location& l = g.world.locations[e.index];
            // Bridges lie on the ground.
            if (rules::world::is_bridge(l.kind)) return ground(c, [&] { draw_building(l, r.art, c, picked); });
            if (building_cards(r, c, l, picked)) return;
            standing(c, building_foot(l, c), building_picture(l, r.art, c), 1,
                     [&](float) { draw_building(l, r.art, c, picked); });
            return;
        }
        case Drawable::Army: {
            if (e.index >= g.world.armies.size()) return;
            const MapPoint p = g.army_display_pos(g.world.armies[e.index]);
            standing(c, c.flat_at(p), figure_box(r.art, c, p), 1,
                     [&](float v) { draw_army(g, e.index, r.art, c, seconds, v); });
            return;
        }
        case Drawable::ParkedShip: {
            const auto cell = g.parked_ship();
            if (!cell) return;
            const auto cc = m.center(cell->first, cell->second);
            const MapPoint p{cc.first, cc.second};
            standing(c, c.flat_at(p), figure_box(r.art, c, p), 1, [&](float v) { draw_parked_ship(g, r.art, c, v); });
            return;
        }
        case Drawable::Hero: {
            const MapPoint p = hero_display_pos(g);
            standing(
                c, c.flat_at(p), figure_box(r.art, c, p), 1, [&](float v) { draw_hero(g, r.art, c, seconds, v); }, false);
            return;
        }
        case Drawable::SpellLayer: {
            if (!r.spell) return;
            const uint8_t slot = uint8_t(e.index);
            standing(c, c.flat_at(r.spell->at), spell_box(*r.spell, slot, c), 1,
                     [&](float v) { draw_spell_layer(*r.spell, slot, c, v); });
            return;
        }
    }
}

}  // namespace ui::world_view
