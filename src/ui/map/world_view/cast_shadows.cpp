#include "ui/map/world_view/cast_shadows.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/siphash.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/map/render_cache/targets.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/map/world_view/cards_draw.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/objects.hpp"

namespace ui::world_view {

namespace {

rules::map::Grid grid_of(const Camera& c) { return c.second_layout ? rules::map::Grid::Square : rules::map::Grid::Hex; }

uint32_t key_of(uint32_t set, uint8_t first, uint8_t second) { return set * 65536 + uint32_t(first) * 256 + second; }

shadow::Projection projection(float x, float y, const ShadowLight& l, float k, float foot) {
    shadow::Projection p;
    p.origin = {x, y};
    p.dir = {l.dx, l.dy};
    p.scale = k;
    p.foot = foot;
    p.length = l.length;
    return p;
}

// A whole picture's two meshes for each light, into the batches.
void picture_step(ShadowBatches& out, const qm_art::ShadowForm& f, float x, float y, float foot_row, Vec2 foot,
                  bool building, size_t index, float k, std::array<float, 2> tex, const GroundTest& ground,
                  const LightFn& lights) {
    const float s = ground(foot.x, foot.y);
    if (!(s > 0)) return;
    const std::array<float, 4> box{f.trim_offset[0], f.trim_offset[1], f.trim_size[0], f.trim_size[1]};
    for (const ShadowLight& l : lights(building, index, foot.x, foot.y)) {
        const shadow::Projection p = projection(x, y, l, k, foot_row);
        const auto sharp =
            p.picture_mesh_ramp_box(shadow::Ramp::A, box, {l.opacity, s, 1}, f.whole_size[1], f.whole_source, tex);
        const auto soft =
            p.picture_mesh_ramp_box(shadow::Ramp::D, box, {l.opacity, s, 1}, f.whole_size[1], f.whole_source, tex);
        if (sharp) out.sharp.push(*sharp);
        if (soft) out.soft.push(*soft);
    }
}

}  // namespace

ShadowBatches cast_shadows(const Camera& c, qm_art::QmArt* art, std::span<const Decoration* const> objects,
                           std::span<const BuildingRef> buildings, const GroundTest& ground, const LightFn& lights,
                           const Lean& lean) {
    ShadowBatches out;
    if (!art || !art->shadow_atlas()) return out;
    const qm_art::ShadowAtlas& sa = *art->shadow_atlas();
    const float k = c.scale / 32;
    const std::array<float, 2> tex{float(std::max<uint32_t>(sa.sharp.w, 1)), float(std::max<uint32_t>(sa.sharp.h, 1))};
    const qm_art::Atlas* atlas = art->atlas() ? &*art->atlas() : nullptr;
    for (const auto& [index, lp] : buildings) {
        const Location& l = *lp;
        const qm_art::ShadowForm* f = sa.entry(key_of(1, l.picture[0], l.picture[1]));
        if (!f) continue;
        const shell::Rect at = building_picture(l, art, c);
        const Vec2 foot = building_foot(l, c);
        const float foot_row = (foot.y - at.y) / k;
        const auto* cards = !rules::world::is_bridge(l.kind) && atlas && atlas->slot(1, l.picture[0], l.picture[1])
                                ? atlas->building_cards(l.picture[0], l.picture[1])
                                : nullptr;
        if (!cards || cards->empty()) {
            picture_step(out, *f, at.x, at.y, foot_row, foot, true, index, k, tex, ground, lights);
            continue;
        }
        const std::vector<Card> leaned = lean.leaned() ? tilt_cards(*cards, lean.pitch, lean.yaw, foot_row)
                                                       : std::vector<Card>(*cards);
        for (const Card& card : leaned) {
            if (card.ground) continue;
            const Vec2 fp{at.x + card.foot[0] * k, at.y + card.foot[1] * k};
            const float s = ground(fp.x, fp.y);
            if (!(s > 0)) continue;
            for (const ShadowLight& light : lights(true, index, fp.x, fp.y)) {
                const shadow::Projection p = projection(at.x, at.y, light, k, card.foot[1]);
                const auto sharp = p.card_mesh_ramp(shadow::Ramp::A, card, f->whole_source, {light.opacity, s}, tex);
                const auto soft = p.card_mesh_ramp(shadow::Ramp::B, card, f->whole_source, {light.opacity, s}, tex);
                if (sharp) out.sharp.push(*sharp);
                if (soft) out.soft.push(*soft);
            }
        }
    }
    for (const Decoration* o : objects) {
        const qm_art::ShadowForm* f = sa.entry(key_of(0, o->kind, o->variant));
        if (!f) continue;
        const shell::Rect at = object_picture(*o, art, c);
        const Vec2 foot = object_foot(*o, c);
        picture_step(out, *f, at.x, at.y, (foot.y - at.y) / k, foot, false, 0, k, tex, ground, lights);
    }
    return out;
}

GroundTest foot_shade(const Camera& c, const rules::map::TileMap& m, const rules::fog::Fog& fog) {
    return [&c, &m, &fog](float x, float y) {
        const auto cell = rules::map::tile_at(grid_of(c), (x + c.origin.x - c.area.x) / c.scale,
                                              (y + c.origin.y - c.area.y) / c.scale);
        if (!m.inside(cell.first, cell.second)) return 0.0f;
        float v = 1;
        if (fog.enabled && fog.w >= 1 && fog.h >= 1) v = 1 - minimap::fog_amount_at(cell.first, cell.second, fog);
        return m.surface(cell.first, cell.second) < 3 ? v * 0.5f : v;
    };
}

GroundTest bake_shade(const Camera& c, const rules::map::TileMap& m) {
    return [&c, &m](float x, float y) {
        const auto cell = rules::map::tile_at(grid_of(c), (x + c.origin.x - c.area.x) / c.scale,
                                              (y + c.origin.y - c.area.y) / c.scale);
        if (!m.inside(cell.first, cell.second)) return 0.0f;
        return m.surface(cell.first, cell.second) < 3 ? 0.5f : 1.0f;
    };
}

std::vector<LightRecord> light_records(const Camera& c, const lights::Frame& frame) {
    std::vector<LightRecord> out;
    if (!frame.on()) return out;
    const size_t most = size_t(std::max(8 - 4 * int(frame.quality), 0));
    for (const auto& l : *frame.lights) {
        if (out.size() >= most) break;
        const Vec2 p = c.flat_at({l.x, l.y});
        out.push_back({l, p.x, p.y, l.radius * c.scale});
    }
    return out;
}

std::optional<ShadowLight> point_shadow(const LightRecord& r, bool building, size_t index, float x, float y) {
    if (r.light.kind == lights::BUILDING && building && r.light.location == index) return std::nullopt;
    const float dx = x - r.sx, dy = y - r.sy, f = std::sqrt(dx * dx + dy * dy);
    if (!(f >= 0.001f) || !(f < r.radius)) return std::nullopt;
    const float h = f / r.radius;
    const float opacity = r.radius > 0 ? (1 - h * h) * (1 - h * h) * 0.8f * r.light.strength : 0;
    return ShadowLight{dx / f, dy / f, 1 - h + 0.4f, opacity};
}

LightFn draw_shadows(std::vector<LightRecord> records) {
    return [records = std::move(records)](bool building, size_t index, float x, float y) {
        std::vector<ShadowLight> out;
        for (const LightRecord& r : records)
            if (const auto l = point_shadow(r, building, index, x, y)) out.push_back(*l);
        return out;
    };
}

std::array<Cast, 2> sun_casts(const std::optional<daylight::Casts>& c) {
    if (!c) return {};
    return {Cast{c->sun_dir[0], c->sun_dir[1], c->sun_len, c->sun_k},
            Cast{c->moon_dir[0], c->moon_dir[1], c->moon_len, c->moon_k}};
}

shadow::Mesh ShadowSpace::mesh(const Camera& c, float weight) const {
    shadow::Mesh m;
    const Vec2 corners[4] = {{origin.x, origin.y},
                             {origin.x + size.x, origin.y},
                             {origin.x + size.x, origin.y + size.y},
                             {origin.x, origin.y + size.y}};
    const float a = weight * 255;
    const uint8_t alpha = a >= 255 ? 255 : a > 0 ? uint8_t(a) : 0;
    for (const Vec2& p : corners) {
        shell::Vertex v{};
        const Vec2 s = c.flat_at({p.x, p.y});
        v.position[0] = s.x, v.position[1] = s.y;
        // The shell keeps a target's rows top-down, so v runs with the map's y.
        v.texcoord[0] = density * (p.x - origin.x) / float(pw);
        v.texcoord[1] = density * (p.y - origin.y) / float(ph);
        v.color[0] = shadow::SHADOW_RGB[0], v.color[1] = shadow::SHADOW_RGB[1], v.color[2] = shadow::SHADOW_RGB[2];
        v.color[3] = alpha;
        m.vertices.push_back(v);
    }
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

void ShadowSpace::draw(const Camera& c, shell::TextureId texture, float weight) const {
    if (shell::Gpu* gpu = sharp::gpu()) shadow::draw_multiply(*gpu, mesh(c, weight), texture);
}

ShadowSpace whole_map_space(int32_t w, int32_t h, bool second) {
    const float pitch = second ? 0.6875f : 0.8660254f;
    ShadowSpace s;
    s.origin = {-8.5f, -pitch / 2 - 8};
    s.size = {float(w) + 16, pitch * float(h) + 16};
    s.density = std::min(4096 / std::max({s.size.x, s.size.y, 1.0f}), 8.0f);
    s.pw = uint32_t(std::max(std::ceil(double(s.size.x) * s.density), 1.0));
    s.ph = uint32_t(std::max(std::ceil(double(s.size.y) * s.density), 1.0));
    return s;
}

Camera space_camera(const ShadowSpace& s, bool second) {
    Camera c;
    c.origin = {s.origin.x * s.density, s.origin.y * s.density};
    c.area = c.viewport = {0, 0, float(s.pw), float(s.ph)};
    c.scale = s.density;
    c.second_layout = second;
    return c;
}

void bake_layer(const rules::playthrough::Game& g, qm_art::QmArt& art, const ShadowSpace& space, const Cast& cast,
                const shell::RenderTarget& target, const Lean& lean) {
    shell::Gpu* gpu = sharp::gpu();
    const auto& sa = art.shadow_atlas();
    if (!gpu || !sa || !sa->sharp.id || !sa->soft.id) return;
    const auto& m = g.world.tiles();
    const Camera c = space_camera(space, m.grid == rules::map::Grid::Square);
    std::vector<const Decoration*> objects;
    for (const Decoration& o : m.decorations)
        if (object_explored(g.fog, o)) objects.push_back(&o);
    std::vector<BuildingRef> buildings;
    for (size_t i = 0; i < g.world.locations.size(); ++i) {
        const Location& l = g.world.locations[i];
        if (rules::world::is_bridge(l.kind) || l.size[0] <= 0 || l.size[1] <= 0) continue;
        if (location_explored(g, i)) buildings.push_back({i, &l});
    }
    const ShadowLight sun{cast.dx, cast.dy, cast.length, cast.weight};
    ShadowBatches b = cast_shadows(
        c, &art, objects, buildings, bake_shade(c, m),
        [sun](bool, size_t, float, float) { return std::vector<ShadowLight>{sun}; }, lean);
    render_cache::TargetFill fill(*gpu, target);
    gpu->clear({0, 0, 0, 0});
    b.sharp.draw_coverage(*gpu, sa->sharp.id);
    b.soft.draw_coverage(*gpu, sa->soft.id);
}

uint64_t shadow_key(uint64_t layer, const Cast& cast) {
    uint8_t bytes[20];
    std::memcpy(bytes, &layer, 8);
    std::memcpy(bytes + 8, &cast.dx, 4);
    std::memcpy(bytes + 12, &cast.dy, 4);
    std::memcpy(bytes + 16, &cast.length, 4);
    return base::siphash13(0, 0, bytes);
}

void figure_groups(std::vector<FigureGroup>& out, qm_art::QmArt* art, const Camera& c,
                   const std::vector<FigureCast>& casts, const Cast& cast, const rules::playthrough::Game& g,
                   float strength, shell::Rect view) {
    if (!art) return;
    const auto& m = g.world.tiles();
    for (const FigureCast& f : casts) {
        const auto rect = figure_rect(art, f.name, c, false, f.position);
        if (!rect) continue;
        const float grow = cast.length * rect->h;
        if (!(rect->x < view.x + view.w + grow && rect->x + rect->w > view.x - grow &&
              rect->y < view.y + view.h + grow && rect->y + rect->h > view.y - grow))
            continue;
        const auto sheet = art->figure_shadow(f.name);
        if (!sheet || sheet->blurred.w < 8) continue;
        const auto cell = rules::map::tile_at(grid_of(c), f.position[0], f.position[1]);
        if (!m.inside(cell.first, cell.second)) continue;
        float v = 1;
        if (g.fog.enabled && g.fog.w >= 1 && g.fog.h >= 1)
            v = 1 - minimap::fog_amount_at(cell.first, cell.second, g.fog);
        if (m.surface(cell.first, cell.second) < 3) v *= 0.5f;
        if (!(v > 0)) continue;
        int row = 5;
        if (f.facing)
            row =
                facing_row(c, {((*f.facing)[0] - f.position[0]) * c.scale, ((*f.facing)[1] - f.position[1]) * c.scale});
        const float side = float(sheet->blurred.w / 8);
        auto group = std::find_if(out.begin(), out.end(), [&](const FigureGroup& x) { return x.name == f.name; });
        if (group == out.end()) {
            out.push_back({f.name, *sheet, {}, {}});
            group = out.end() - 1;
        }
        const ShadowLight light{cast.dx, cast.dy, cast.length, cast.weight};
        const shadow::Projection p = projection(rect->x, rect->y, light, rect->w / side, 0.8f * side);
        const std::array<float, 4> box{0, 0, side, side};
        const std::array<float, 2> source{float(std::min<uint32_t>(f.frame, 7)) * side, float(row) * side};
        const std::array<float, 2> size{float(sheet->blurred.w), float(std::max<uint32_t>(sheet->blurred.h, 1))};
        const auto sharp = p.picture_mesh_ramp_box(shadow::Ramp::A, box, {strength, v, 1}, side, source, size);
        const auto soft = p.picture_mesh_ramp_box(shadow::Ramp::D, box, {strength, v, 1}, side, source, size);
        if (sharp) group->sharp.push(*sharp);
        if (soft) group->soft.push(*soft);
    }
}

}  // namespace ui::world_view
