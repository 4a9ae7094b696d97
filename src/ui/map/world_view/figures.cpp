#include "ui/map/world_view/figures.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/frame_probe/frame_probe.hpp"
#include "game/rules/idle/idle.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view {

namespace {

using shell::Color;

constexpr const char* SHIP_VESLA = "Hero-Ship-Vesla";

Vec2 foot_of(const Camera& c, MapPoint p) { return c.flat_at(p); }

// The token of a unit: the art's portrait when there is one, else a disc.
void draw_token(qm_art::QmArt* art, uint32_t unit, bool hostile, float x, float y, float size, float v) {
    assets::Assets a;
    // Borrowed, not owned: the art outlives the frame.
    if (art) a.art = std::shared_ptr<qm_art::QmArt>(std::shared_ptr<qm_art::QmArt>(), art);
    a.draw_unit(unit, hostile, x, y, size, v);
}

MapPoint cell_point(const rules::map::TileMap& m, int32_t x, int32_t y) {
    const auto p = m.center(x, y);
    return {p.first, p.second};
}

}  // namespace

std::optional<std::string> army_figure(uint8_t figure, uint8_t ship) {
    if (ship == 3) return "Ship-Merchant";
    if (ship == 2) return "Ship-Pirat";
    if (ship != 0) return SHIP_VESLA;
    static constexpr const char* names[13] = {"Hero-Knight", "Hero-Mage",     "Hero-Ranger", SHIP_VESLA, "Rogue",
                                              "Peasant",     "Knight",        "Necromant",   "Zombie",   "Ghost",
                                              "Mage",        "Ship-Merchant", "Ship-Pirat"};
    if (figure >= 13) return std::nullopt;
    return names[figure];
}

std::string hero_figure_name(std::optional<uint8_t> f, uint8_t archetype, bool aboard) {
    if (aboard) return SHIP_VESLA;
    if (f) {
        static constexpr const char* names[13] = {"Knight",    "Hero-Knight", "Hero-Mage", "Hero-Ranger", "Knight",
                                                  "Rogue",     "Peasant",     "Knight",    "Knight",      "Knight",
                                                  "Necromant", "Ghost",       "Zombie"};
        return *f >= 1 && *f <= 12 ? names[*f] : "Knight";
    }
    return archetype == 2 ? "Hero-Mage" : archetype == 3 ? "Hero-Ranger" : "Hero-Knight";
}

int facing_row(const Camera& c, Vec2 g) {
    if (c.view) g = c.view->screen_of_ground(g.x, g.y);
    if (g.x * g.x + g.y * g.y < 0.000001f) return 5;
    const int n = ((int(std::lround(std::atan2(g.x, -g.y) / (3.14159265f / 4))) % 8) + 8) % 8;
    return n == 7 ? 0 : n + 1;
}

uint32_t walk_frame(double seconds) {
    const double f = std::floor(seconds * 10);
    return uint32_t(std::fmod(std::fmod(f, 8.0) + 8.0, 8.0));
}

std::optional<shell::Rect> figure_rect(qm_art::QmArt* art, const std::string& name, const Camera& c, bool ship,
                                       MapPoint p) {
    if (!art) return std::nullopt;
    const auto sheet = art->figure_sheet_texture(name);
    if (!sheet || sheet->w < 8) return std::nullopt;
    const float size = float(sheet->w / 8) * c.scale / 32;
    const Vec2 f = foot_of(c, p);
    return shell::Rect{f.x - 0.5f * size, f.y - (ship ? 0.55f : 0.8f) * size, size, size};
}

bool draw_figure(qm_art::QmArt* art, const std::string& name, std::optional<MapPoint> target, uint32_t frame,
                 const Camera& c, bool ship, MapPoint p, float v) {
    const auto rect = figure_rect(art, name, c, ship, p);
    if (!rect) return false;
    const auto sheet = art->figure_sheet_texture(name);
    int row = 5;
    if (target) row = facing_row(c, {((*target)[0] - p[0]) * c.scale, ((*target)[1] - p[1]) * c.scale});
    const float cell = float(sheet->w / 8);
    frame_probe::sprite(rect->w, rect->h);
    const shell::Rect source{float(std::min<uint32_t>(frame, 7)) * cell, float(row) * cell, cell, cell};
    chrome::premultiplied([&] {
        sharp::draw(sheet->id, rect->x, rect->y, {v, v, v, v}, sharp::DrawParams::sized(rect->w, rect->h, source));
    });
    DRAWN_PICK.slot() = PickMask{{source.x, source.y}, {source.w, source.h}, sprite_alpha::key_of(sheet->id)};
    return true;
}

void draw_ship(const Camera& c, Color sail, MapPoint p, float v) {
    const Vec2 s = foot_of(c, p);
    const float u = c.scale / 32, L = 18 * u, d = s.y - 1.4f * u, k = s.y + 7 * u;
    auto fade = [v](Color col) { return Color{col.r, col.g, col.b, col.a * v}; };
    widgets::ellipse(s.x, s.y + 9 * u, 1.1f * L, 4 * u, fade({0.0f, 0.1f, 0.2f, 0.35f}));
    const Color hull = fade({0.42f, 0.26f, 0.12f, 1});
    chrome::fill({s.x - 0.7f * L, d, 1.4f * L, 8.4f * u}, hull);
    widgets::triangle({s.x - L, d}, {s.x - 0.7f * L, d}, {s.x - 0.7f * L, k}, hull);
    widgets::triangle({s.x + L, d}, {s.x + 0.7f * L, d}, {s.x + 0.7f * L, k}, hull);
    widgets::line(s.x, d, s.x, d - 30 * u, 2 * std::max(u, 0.5f), fade({0.3f, 0.2f, 0.1f, 1}));
    widgets::triangle({s.x + 1, d - 28 * u}, {s.x + 1, d - 6 * u}, {s.x + 16 * u, d - 8 * u}, fade(sail));
}

uint32_t army_frame(const rules::playthrough::Game& g, const rules::world::Army& a, double seconds) {
    const std::optional<uint8_t> walking = g.army_walk_frame(a);
    if (walking) return *walking;
    const MapPoint pos = g.army_display_pos(a);
    const int64_t t = int64_t(seconds * 1000);
    auto& idle = IDLE.slot();
    auto [it, fresh] = idle.try_emplace(a.uid, IdleSprite{t, pos, 0});
    // A moved army starts its idle run again.
    if (!fresh && it->second.marker != pos) it->second = {t, pos, 0};
    if (g.path.empty() && g.wait_ticks == 0) {
        const int64_t run = t - it->second.start;
        it->second.last = a.ship ? rules::idle::ship_idle_frame(run, a.idle_offset)
                                 : rules::idle::idle_frame(a.figure, run, a.idle_offset);
    }
    return uint32_t(std::max(it->second.last, 0));
}

void draw_army(const rules::playthrough::Game& g, size_t index, qm_art::QmArt* art, const Camera& c, double seconds,
               float v) {
    const auto& a = g.world.armies[index];
    if (g.army_hidden(a)) return;
    const auto& m = g.world.tiles();
    std::optional<MapPoint> target;
    if (!a.path.empty()) target = cell_point(m, a.path.front()[0], a.path.front()[1]);
    const MapPoint pos = g.army_display_pos(a);
    const uint32_t frame = army_frame(g, a, seconds);
    const Vec2 foot = foot_of(c, pos);
    const bool hostile = a.attitude < 0;
    if (a.ship) {
        if (!draw_figure(art, *army_figure(a.figure, a.ship), target, frame, c, true, pos, v))
            draw_ship(c, hostile ? Color{0.15f, 0.12f, 0.12f, 1} : Color{0.92f, 0.90f, 0.82f, 1}, pos, v);
    } else {
        const auto name = army_figure(a.figure, 0);
        if ((!name || !draw_figure(art, *name, target, frame, c, false, pos, v)) && !a.troops.empty())
            draw_token(art, a.troops.front().unit, hostile, foot.x, foot.y - 8, 26, v);
    }
    if (a.chasing) widgets::text_centered("!", {0.9f, 0.16f, 0.22f, v}, foot.x + 14, foot.y - 30, 26);
}

void draw_hero(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c, double seconds, float v) {
    // A hero standing in a building is drawn over its picture (his key sorts
    // after the building's): a first look must find him. Hidden, he only
    // leaves the taps and the tips to the building.
    const auto heading = g.display_heading();
    std::optional<MapPoint> target = heading;
    if (!target) target = g.standing_heading();
    const uint32_t walk = heading ? walk_frame(seconds) : 0;
    const MapPoint pos = hero_display_pos(g);
    if (g.aboard()) {
        const bool still = g.path.empty() && g.wait_ticks == 0 && !g.location;
        const uint32_t frame = still ? rules::idle::hero_ship_idle_frame(int64_t(seconds * 1000)) : walk;
        if (!draw_figure(art, SHIP_VESLA, target, frame, c, true, pos, v))
            draw_ship(c, {0.35f, 0.8f, 0.45f, 1}, pos, v);
        return;
    }
    if (draw_figure(art, hero_figure_name(g.hero_figure, g.archetype, false), target, walk, c, false, pos, v)) return;
    const Vec2 foot = foot_of(c, pos);
    draw_token(art, g.squad.empty() ? 0 : g.hero().def, false, foot.x, foot.y - 10, 30, v);
}

shell::Rect hero_picture(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c) {
    const MapPoint pos = hero_display_pos(g);
    const bool aboard = g.aboard();
    if (const auto r = figure_rect(art, hero_figure_name(g.hero_figure, g.archetype, aboard), c, aboard, pos))
        return *r;
    const Vec2 f = foot_of(c, pos);
    return {f.x - 15, f.y - 25, 30, 30};
}

void draw_parked_ship(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c, float v) {
    const auto cell = g.parked_ship();
    if (!cell) return;
    const MapPoint pos = cell_point(g.world.tiles(), cell->first, cell->second);
    if (!draw_figure(art, SHIP_VESLA, std::nullopt, 0, c, true, pos, v)) draw_ship(c, {0.35f, 0.8f, 0.45f, 1}, pos, v);
}

}  // namespace ui::world_view
