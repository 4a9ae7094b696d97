#include "ui/map/world_view/shadow_caches.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/memo/key_bytes.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/map/render_cache/targets.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/draw_list.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/tooltips.hpp"

namespace ui::world_view {

namespace {

bool second_of(const rules::playthrough::Game& g) { return g.world.tiles().grid == rules::map::Grid::Square; }

uint64_t fog_stamp(const rules::fog::Fog& f) { return f.generation.value ^ (uint64_t(f.enabled) << 63); }

float to_even(float degrees) { return std::isfinite(degrees) ? 2 * std::round(degrees / 2) : 0; }

bool unbent_tilt(const Camera& c) { return !c.flat() && !c.bent(); }

bool filling() { return render_cache::filling_target().has_value(); }

void drop(shell::Gpu& gpu, uint64_t instance, std::optional<shell::RenderTarget>& t) {
    if (t && gpu.instance() == instance) gpu.delete_render_target(*t);
    t.reset();
}

void draw_groups(shell::Gpu& gpu, std::vector<FigureGroup>& groups, bool coverage) {
    for (FigureGroup& f : groups) {
        if (coverage) {
            f.sharp.draw_coverage(gpu, f.sheet.silhouette.id);
            f.soft.draw_coverage(gpu, f.sheet.blurred.id);
        } else {
            f.sharp.draw(gpu, f.sheet.silhouette.id);
            f.soft.draw(gpu, f.sheet.blurred.id);
        }
    }
}

std::vector<FigureCast> figures_now(const rules::playthrough::Game& g) {
    return figure_casts_list(g, view_modes::eyes_view() ? 1 : 0, clock::now());
}

void clear_figures() {
    std::optional<FigureShadows>& f = FIGURE_SHADOWS.slot();
    if (!f) return;
    if (shell::Gpu* gpu = sharp::gpu())
        if (gpu->instance() == f->gpu)
            for (const auto& t : f->targets) gpu->delete_render_target(t);
    f.reset();
}

// Buildings drawn as placeholder boxes have no silhouette: in the flat view
// each box casts a solid shadow, ramped out towards its tip.
void box_shadows(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c,
                 const std::array<Cast, 2>& casts) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !c.flat() || !(c.scale > 0) || !std::isfinite(c.scale)) return;
    const qm_art::Atlas* atlas = art && art->atlas() ? &*art->atlas() : nullptr;
    const float px = c.scale / 32;
    const shell::Rect& v = c.viewport;
    for (const Cast& k : casts) {
        if (!(k.weight > 0.001f)) continue;
        shadow::Batch boxes;
        for (const Location& l : g.world.locations) {
            if (rules::world::is_bridge(l.kind) || (atlas && atlas->slot(1, l.picture[0], l.picture[1]))) continue;
            const shell::Rect at = building_picture(l, art, c);
            const Vec2 size{at.w / px, at.h / px};
            const float reach = size.y * px * k.length;
            if (at.x + at.w + reach < v.x || at.x - reach > v.x + v.w || at.y + at.h + reach < v.y ||
                at.y - reach > v.y + v.h)
                continue;
            shadow::Projection p;
            p.origin = {at.x, at.y};
            p.dir = {k.dx, k.dy};
            p.scale = px;
            p.foot = size.y;
            p.length = k.length;
            if (const auto mesh = p.picture_mesh_ramp_box(shadow::Ramp::B, {0, 0, size.x, size.y}, {k.weight, 0.75f, 1},
                                                          size.y, {0, 0}, {1, 1}))
                boxes.push(*mesh);
        }
        boxes.draw(*gpu, 0);
    }
}

}  // namespace

uint64_t layer_key(const rules::playthrough::Game& g, const Camera& c, const ShadowSpace& s) {
    const auto& m = g.world.tiles();
    memo::KeyBytes map;
    map.put(int32_t(m.width)).put(int32_t(m.height)).put(uint8_t(second_of(g)));
    map.put(m.generation).put(uint64_t(m.decorations.size())).put(uint64_t(g.world.locations.size()));
    // The drawn shape of every building: a changed picture casts another shadow.
    for (const Location& l : g.world.locations) map.put(uint8_t(l.kind)).put(l.anchor).put(l.size).put(l.picture);
    memo::KeyBytes k;
    k.put(map.hash()).put(s.density).put(s.pw).put(s.ph).put(s.origin.x).put(s.origin.y).put(s.size.x).put(s.size.y);
    const bool lean = unbent_tilt(c);
    k.put(uint64_t(lean));
    if (lean) k.put(to_even(c.view->pitch)).put(to_even(c.view->yaw));
    return k.hash();
}

Lean bake_lean(const Camera& c) {
    if (!unbent_tilt(c)) return {};
    return {1, to_even(c.view->pitch), to_even(c.view->yaw)};
}

std::optional<ShadowSpace> figure_region(const Camera& c, const ShadowSpace& whole, int32_t w, int32_t h) {
    Rect v;
    if (c.flat()) v = {c.origin.x / c.scale, c.origin.y / c.scale, c.area.w / c.scale, c.area.h / c.scale};
    else v = c.ground;
    const float pitch = c.pitch_rows();
    ShadowSpace r;
    r.origin = {std::max(v.x - 8, whole.origin.x), std::max(v.y - 8, whole.origin.y)};
    const float ux = std::min(v.x + v.w + 8, float(w) + 16 - 8.5f);
    const float uy = std::min(v.y + v.h + 8, whole.origin.y + pitch * float(h) + 16);
    if (!(ux > r.origin.x) || !(uy > r.origin.y)) return std::nullopt;
    r.size = {ux - r.origin.x, uy - r.origin.y};
    r.density = whole.density;
    r.pw = uint32_t(std::clamp(std::ceil(double(r.size.x) * r.density), 1.0, 16384.0));
    r.ph = uint32_t(std::clamp(std::ceil(double(r.size.y) * r.density), 1.0, 16384.0));
    return r;
}

void refresh_shadows(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c, double now) {
    if (filling()) return;
    shell::Gpu* gpu = sharp::gpu();
    const auto casts = sun_casts(daylight::frame_casts());
    const bool any = casts[0].weight > 0 || casts[1].weight > 0;
    if (!gpu || !art || !daylight::frame_casts() || !any) return clear_figures();
    if (!art->atlas() || !art->shadow_atlas()) return clear_figures();
    const auto& m = g.world.tiles();
    const ShadowSpace space = whole_map_space(m.width, m.height, second_of(g));
    const uint64_t key = layer_key(g, c, space);
    std::optional<ShadowMap>& slot = SHADOW_MAP.slot();
    bool rebuild = false;
    if (!slot || slot->layer_key != key || slot->gpu != gpu->instance() || slot->art != art->generation()) {
        if (slot)
            for (ShadowLayer& l : slot->layers) drop(*gpu, slot->gpu, l.target);
        slot = ShadowMap{gpu->instance(),
                         art->generation(),
                         key,
                         space,
                         fog_stamp(g.fog),
                         -std::numeric_limits<double>::infinity(),
                         {}};
        rebuild = true;
    } else if (slot->fog_stamp != fog_stamp(g.fog) && now - slot->last_bake >= 0.5) {
        slot->fog_stamp = fog_stamp(g.fog);
        rebuild = true;
    }
    bool baked = false;
    for (size_t i = 0; i < 2; ++i) {
        ShadowLayer& layer = slot->layers[i];
        const uint64_t k = shadow_key(key, casts[i]);
        if (!rebuild && layer.target && layer.key == k) continue;
        drop(*gpu, slot->gpu, layer.target);
        layer.target = gpu->create_render_target(space.pw, space.ph, shell::Filter::Linear);
        bake_layer(g, *art, space, casts[i], *layer.target, bake_lean(c));
        layer.key = k;
        baked = true;
        ++BAKES.slot();
    }
    if (baked) slot->last_bake = now;
    // The figures: one target a cast in use, over the view.
    const auto region = figure_region(c, space, m.width, m.height);
    if (!region) return clear_figures();
    std::vector<Cast> used;
    for (const Cast& k : casts)
        if (k.weight > 0) used.push_back(k);
    std::optional<FigureShadows>& f = FIGURE_SHADOWS.slot();
    std::vector<shell::RenderTarget> targets;
    if (f && f->gpu == gpu->instance()) targets = std::move(f->targets);
    size_t keep = 0;
    while (keep < targets.size() && keep < used.size() && targets[keep].size.w == region->pw &&
           targets[keep].size.h == region->ph)
        ++keep;
    for (size_t i = keep; i < targets.size(); ++i) gpu->delete_render_target(targets[i]);
    targets.resize(keep);
    while (targets.size() < used.size())
        targets.push_back(gpu->create_render_target(region->pw, region->ph, shell::Filter::Linear));
    const Camera target_camera = space_camera(*region, second_of(g));
    const std::vector<FigureCast> figures = figures_now(g);
    for (size_t i = 0; i < used.size(); ++i) {
        std::vector<FigureGroup> groups;
        figure_groups(groups, art, target_camera, figures, used[i], g, used[i].weight, target_camera.viewport);
        render_cache::TargetFill fill(*gpu, targets[i]);
        gpu->clear({0, 0, 0, 0});
        draw_groups(*gpu, groups, true);
    }
    f = FigureShadows{gpu->instance(), std::move(targets), *region, std::move(used)};
}

void draw_sun_shadows(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c) {
    const auto casts = sun_casts(daylight::frame_casts());
    box_shadows(g, art, c, casts);
    if (const std::optional<ShadowMap>& s = SHADOW_MAP.slot())
        for (size_t i = 0; i < 2; ++i)
            if (casts[i].weight > 0 && s->layers[i].target)
                s->space.draw(c, s->layers[i].target->texture, casts[i].weight);
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    if (!filling()) {
        if (const std::optional<FigureShadows>& f = FIGURE_SHADOWS.slot())
            for (size_t i = 0; i < std::min(f->targets.size(), f->casts.size()); ++i)
                if (f->casts[i].weight > 0) f->region.draw(c, f->targets[i].texture, f->casts[i].weight);
        return;
    }
    // A cached picture keeps no targets: the figures' shadows go straight onto it.
    const std::vector<FigureCast> figures = figures_now(g);
    for (const Cast& k : casts) {
        if (!(k.weight > 0)) continue;
        std::vector<FigureGroup> groups;
        figure_groups(groups, art, c, figures, k, g, k.weight, c.viewport);
        draw_groups(*gpu, groups, false);
    }
}

void draw_light_shadows(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c,
                        const std::vector<LightRecord>& records) {
    shell::Gpu* gpu = sharp::gpu();
    if (records.empty() || !gpu || !art || !art->shadow_atlas()) return;
    const auto& m = g.world.tiles();
    const VisibleCells v = visible_cells(c, m);
    std::vector<const Decoration*> objects;
    for (const uint32_t i : m.objects_in_rect(v.left(), v.right(), v.top(), v.bottom())) {
        if (i >= m.decorations.size()) continue;
        const Decoration& o = m.decorations[i];
        if (!v.column_in(o.column)) continue;
        if (object_explored(g.fog, o)) objects.push_back(&o);
    }
    std::vector<BuildingRef> buildings;
    for (size_t i = 0; i < g.world.locations.size(); ++i) {
        const Location& l = g.world.locations[i];
        if (!rules::world::is_bridge(l.kind) && v.building_in(l) && location_explored(g, i))
            buildings.push_back({i, &l});
    }
    const Lean lean = unbent_tilt(c) ? Lean{1, c.view->pitch, c.view->yaw} : Lean{};
    ShadowBatches b = cast_shadows(c, art, objects, buildings, foot_shade(c, m, g.fog), draw_shadows(records), lean);
    const qm_art::ShadowAtlas& sa = *art->shadow_atlas();
    b.sharp.draw(*gpu, sa.sharp.id);
    b.soft.draw(*gpu, sa.soft.id);
}

}  // namespace ui::world_view
