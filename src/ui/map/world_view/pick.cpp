#include "ui/map/world_view/pick.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/figures.hpp"

namespace ui::world_view {

namespace {

float cross(Vec2 p, Vec2 a, Vec2 b) { return (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x); }

bool inside(const std::array<Vec2, 4>& c, Vec2 p) {
    int sign = 0;
    for (size_t k = 0; k < 4; ++k) {
        const float v = cross(p, c[k], c[(k + 1) % 4]);
        if (v == 0) continue;
        const int s = v > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

// (u, v) of p in the bilinear quad by Newton's method; none on an early stop.
std::optional<Vec2> uv_of(const std::array<Vec2, 4>& c, Vec2 p) {
    float u = 0.5f, v = 0.5f;
    for (int i = 0; i < 8; ++i) {
        const float x = (1 - u) * (1 - v) * c[0].x + u * (1 - v) * c[1].x + u * v * c[2].x + (1 - u) * v * c[3].x;
        const float y = (1 - u) * (1 - v) * c[0].y + u * (1 - v) * c[1].y + u * v * c[2].y + (1 - u) * v * c[3].y;
        const float xu = (1 - v) * (c[1].x - c[0].x) + v * (c[2].x - c[3].x);
        const float yu = (1 - v) * (c[1].y - c[0].y) + v * (c[2].y - c[3].y);
        const float xv = (1 - u) * (c[3].x - c[0].x) + u * (c[2].x - c[1].x);
        const float yv = (1 - u) * (c[3].y - c[0].y) + u * (c[2].y - c[1].y);
        const float det = xu * yv - xv * yu;
        if (!(std::fabs(det) >= 1e-9f) || !std::isfinite(det)) return std::nullopt;
        const float ex = x - p.x, ey = y - p.y;
        u -= (yv * ex - xv * ey) / det;
        v -= (-yu * ex + xu * ey) / det;
        if (!std::isfinite(u) || !std::isfinite(v)) return std::nullopt;
    }
    return Vec2{u, v};
}

}  // namespace

const AlphaMask* sprite_masks(uint64_t key) {
    // The list keeps the mask alive until a later picture replaces it; the
    // pick reads it at once.
    return sprite_alpha::lookup(key).get();
}

std::pair<uint64_t, uint64_t> front_pick(const std::vector<PickQuad>& quads, Vec2 p, MaskLookup masks) {
    for (size_t i = quads.size(); i-- > 0;) {
        const PickQuad& q = quads[i];
        if (!inside(q.corners, p)) continue;
        const AlphaMask* m = q.mask && masks ? masks(q.mask->key) : nullptr;
        if (!m || m->width == 0 || m->height == 0) return {q.kind, q.index};
        const auto uv = uv_of(q.corners, p);
        if (!uv || uv->x < -0.001f || uv->x > 1.001f || uv->y < -0.001f || uv->y > 1.001f) return {q.kind, q.index};
        const float u = std::clamp(uv->x, 0.0f, 1.0f), v = std::clamp(uv->y, 0.0f, 1.0f);
        if (m->opaque_at(q.mask->tex_origin.x + u * q.mask->tex_size.x, q.mask->tex_origin.y + v * q.mask->tex_size.y))
            return {q.kind, q.index};
    }
    return {PICK_NONE, 0};
}

std::optional<CellXY> tap_target(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                                 std::optional<CellXY> pointed) {
    if (!pointed || !camera.flat() || !(display::DP > 0)) return pointed;
    const auto& world = game.world;
    const auto& m = world.tiles();
    for (const auto& a : world.armies)
        if (a.tile(m) == *pointed) return pointed;
    const mapped::Point ptr = frame_input::pointer();
    const Vec2 p{ptr.x, ptr.y};
    std::optional<CellXY> best;
    float best_d = INFINITY;
    for (const auto& a : world.armies) {
        const auto t = a.tile(m);
        if (!game.fog.explored(t.first, t.second) || game.army_hidden(a) || !game.can_target(t.first, t.second))
            continue;
        const auto name = army_figure(a.figure, a.ship);
        if (!name) continue;
        const MapPoint at = game.army_display_pos(a);
        shell::Rect r;
        if (const auto f = figure_rect(art, *name, camera, a.ship != 0, at)) {
            r = *f;
        } else {
            const Vec2 s = camera.flat_at(at);
            const float k = camera.scale;
            r = {s.x - 0.5f * k, s.y - 1.6f * k, k, 1.6f * k};
        }
        const shell::Rect hit{r.x + 0.2f * r.w, r.y + 0.15f * r.h, 0.6f * r.w, 0.85f * r.h};
        if (p.x < hit.x || p.y < hit.y || p.x > hit.x + hit.w || p.y > hit.y + hit.h) continue;
        const float dx = p.x - (r.x + r.w / 2), dy = p.y - (r.y + r.h / 2), d = dx * dx + dy * dy;
        if (d < best_d) best_d = d, best = CellXY{t.first, t.second};
    }
    return best ? best : pointed;
}

std::optional<CellXY> building_cell(const rules::playthrough::Game& game, int32_t ax, int32_t ay, int32_t w,
                                    int32_t h) {
    const CellXY mid{ax - (w - 1) + w / 2, ay - (h - 1) + h / 2};
    if (game.can_target(mid.first, mid.second)) return mid;
    const int32_t rows = w > h ? h + 1 : h;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < w; ++c)
            if (game.can_target(ax - c, ay - r)) return CellXY{ax - c, ay - r};
    return std::nullopt;
}

std::optional<CellXY> pointed_tile(const rules::playthrough::Game& game, const Camera& camera, bool over_interface) {
    if (camera.flat() || over_interface) return camera.tile_under_mouse();
    const mapped::Point ptr = frame_input::pointer();
    const Vec2 p{ptr.x, ptr.y};
    const Rect a = camera.area, bar = bar_rect();
    const bool in_area = p.x >= a.x && p.y >= a.y && p.x <= a.x + a.w && p.y <= a.y + a.h;
    const bool on_bar = bar.h > 0 && p.x >= bar.x && p.x < bar.x + bar.w && p.y >= bar.y && p.y < bar.y + bar.h;
    if (!in_area || on_bar) return camera.tile_under_mouse();
    const auto [kind, index] =
        PICKS.with_borrow([&](const std::vector<PickQuad>& q) { return front_pick(q, p, sprite_masks); });
    const auto& world = game.world;
    if (kind == PICK_HERO) {
        const auto t = game.tile();
        return CellXY{t.first, t.second};
    }
    if (kind == PICK_ARMY && index < world.armies.size()) {
        const auto t = world.armies[index].tile(world.tiles());
        return CellXY{t.first, t.second};
    }
    if (kind == PICK_LOCATION && index < world.locations.size()) {
        const auto& l = world.locations[index];
        if (auto c = building_cell(game, l.anchor[0], l.anchor[1], l.size[0], l.size[1])) return c;
    }
    return camera.tile_under_mouse();
}

bool plan_click(std::optional<RoutePreview>& preview, CellXY target, CellXY hero_cell,
                const rules::playthrough::Game& game) {
    if (preview && preview->target == target && !preview->cells.empty()) return false;
    const auto route = game.route_to(target.first, target.second);
    if (route.empty()) {
        if (preview) preview->cells.clear();
        return false;
    }
    RoutePreview p;
    p.target = target;
    p.hero_cell = hero_cell;
    for (const auto& c : route) p.cells.push_back({c[0], c[1]});
    preview = std::move(p);
    return true;
}

bool cuts_walk(uint16_t key, bool tilted) {
    using shell::Key;
    const uint16_t view_keys[] = {uint16_t('-'), uint16_t('='), uint16_t(Key::KpAdd), uint16_t(Key::KpSubtract)};
    for (uint16_t k : view_keys)
        if (key == k) return false;
    if (tilted && (key == uint16_t('E') || key == uint16_t('Q'))) return false;
    using keymap::Action;
    for (Action a :
         {Action::Minimap, Action::CentreHero, Action::Music, Action::Help, Action::Language, Action::QuickSave})
        if (key == keymap::key_for(a)) return false;
    return true;
}

}  // namespace ui::world_view
