#include "ui/map/world_view/standing.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "ui/kit/base/memo/trig.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/mat4_ops.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/kit/layers/view25/screen.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/depth_fast/depth_fast.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/ground.hpp"

namespace ui::world_view {

namespace {

float smooth(float t) { return t * t * (3 - 2 * t); }

// The model stands the picture up on the CPU; the view's placement stays the
// GPU model, so a run of standing pictures keeps one batch.
struct Model {
    shell::Gpu& gpu;
    Model(shell::Gpu& g, const shell::Mat4& view, const shell::Mat4& m) : gpu(g) {
        gpu.set_model(view);
        push_cpu_model(gpu, m);
    }
    ~Model() { gpu.pop_cpu_model(); }
};

// The placement of the view for the last area asked, made again each frame
// (the screen's size is in it).
const shell::Mat4& view_placement(const shell::Gpu& gpu, const Camera& c, Rect area) {
    struct Memo {
        std::optional<view25::TiltCamera> view;
        Rect area{};
        uint64_t gpu = 0, frame = 0;
        shell::Mat4 model;
    };
    static thread_local Memo memo;
    if (!(memo.view == c.view) || !(memo.area == area) || memo.gpu != gpu.instance() ||
        memo.frame != gpu.frame_counter()) {
        memo.model = view_model(c, area);
        memo = {c.view, area, gpu.instance(), gpu.frame_counter(), memo.model};
    }
    return memo.model;
}

}  // namespace

float near_fade(float d) { return smooth(std::clamp(2 * (d - 2.5f), 0.0f, 1.0f)); }

bool overlaps_widened(const std::array<Vec2, 4>& q, shell::Rect r, float m) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Vec2& p : q)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return x0 < r.x + r.w + m && x1 > r.x - m && y0 < r.y + r.h + m && y1 > r.y - m;
}

StandingModels::StandingModels(const Camera& c)
    : turn(view25::Billboards::of(c.scale, c.view->pitch, c.view->yaw, view_modes::sprite_size())),
      origin{c.origin.x - c.area.x, c.origin.y - c.area.y} {}

shell::Mat4 StandingModels::next(Vec2 foot) { return turn.next(turn.foot_at(origin, foot), foot, foot); }

Vec2 foot_point(const Camera& c, Vec2 foot) {
    return {(foot.x + c.origin.x - c.area.x) / c.scale, (foot.y + c.origin.y - c.area.y) / c.scale};
}

Stood stood_at(const Camera& c, Vec2 foot) {
    const StandingModels m(c);
    shell::Vec3 anchor = m.turn.foot_at(m.origin, foot);
    // Over the bent sheet the picture stands where the bent ground puts its foot.
    if (c.bent() && PASS.slot() == PASS_SHEET) anchor = c.view->bend->point(anchor.x, anchor.z);
    return {m.turn.at(anchor, foot, foot), anchor};
}

shell::Mat4 standing_model(const Camera& c, Vec2 foot) { return stood_at(c, foot).model; }

bool past_horizon(const Camera& c, Vec2 foot) {
    if (!c.bent()) return false;
    const view25::Bend& b = *c.view->bend;
    const Vec2 p = foot_point(c, foot);
    return b.reach(p.x, p.y) > b.horizon_at(p.x, p.y);
}

bool behind_eye(const Camera& c, shell::Vec3 a) {
    if (!c.view || !c.view->fixed_eye) return false;
    const shell::Vec3 e = *c.view->fixed_eye;
    const auto [sy, cy] = memo::sin_cos_degrees(c.view->yaw);
    return !(-cy * (a.z - e.z) - sy * (a.x - e.x) > 0);
}

float foot_depth(const Camera& c, Vec2 foot) {
    const Vec2 p = foot_point(c, foot);
    const auto [sy, cy] = memo::sin_cos_degrees(c.view ? c.view->yaw : 0.0f);
    return -cy * p.y - sy * p.x;
}

std::optional<float> covering_gap(const std::optional<HeroBox>& hero, const std::optional<std::array<Vec2, 4>>& q,
                                  float depth) {
    if (!hero) return std::nullopt;
    const float m = 0.1f * hero->w;
    if (q && !overlaps_widened(*q, {hero->x, hero->y, hero->w, hero->h}, m)) return std::nullopt;
    return hero->depth - depth;
}

std::optional<HeroBox> hero_on_screen(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c) {
    if (c.flat() || c.view->fixed_eye || g.hero_hidden()) return std::nullopt;
    const Vec2 foot = c.flat_at(hero_display_pos(g));
    const Rect area = AREA_OVERRIDE.slot().value_or(c.area);
    const auto q = picture_quad(c, area, standing_model(c, foot), hero_picture(g, art, c));
    if (!q) return std::nullopt;
    float x0 = (*q)[0].x, x1 = x0, y0 = (*q)[0].y, y1 = y0;
    for (const Vec2& p : *q)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return HeroBox{x0, y0, x1 - x0, y1 - y0, foot_depth(c, foot)};
}

float hero_eye_distance(const rules::playthrough::Game& g, const Camera& c) {
    if (c.flat()) return std::numeric_limits<float>::infinity();
    const MapPoint h = hero_display_pos(g);
    const shell::Vec3 p = c.bent() ? c.view->bend->point(h[0], h[1]) : shell::Vec3{h[0], 0, h[1]};
    const shell::Vec3 e = c.view->eye();
    return std::sqrt((e.x - p.x) * (e.x - p.x) + (e.y - p.y) * (e.y - p.y) + (e.z - p.z) * (e.z - p.z));
}

std::optional<std::array<Vec2, 4>> picture_quad(const Camera& c, shell::Rect area, const shell::Mat4& model,
                                                shell::Rect p) {
    return picture_quad_in(c.view->view_proj(area), area, model, p);
}

std::optional<std::array<Vec2, 4>> picture_quad_in(const shell::Mat4& view_proj, shell::Rect area,
                                                   const shell::Mat4& model, shell::Rect p) {
    return picture_quad_under(shell::mat_mat(view_proj, model), area, p);
}

const shell::Mat4& ModelProduct::of(const shell::Mat4& model) {
    // A column of the product is the view-projection times that column of
    // the model: the columns kept are exact while the model's bits match.
    if (std::memcmp(model.m.data(), last.m.data(), 12 * sizeof(float)) != 0) {
        last = model;
        product = shell::mat_mat(view_proj, model);
        return product;
    }
    shell::mat_mat_last_column(view_proj, model, product);
    return product;
}

std::optional<std::array<Vec2, 4>> picture_quad_under(const shell::Mat4& m, shell::Rect area, shell::Rect p) {
    // The four corners side by side, a lane each: a row of the matrix times
    // (x, y, 0, 1) summed as mat_vec sums it, the divisions four at once.
    using shell::F4;
    const float x1 = p.x + p.w, y1 = p.y + p.h;
    const F4 xs{p.x, x1, x1, p.x}, ys{p.y, p.y, y1, y1};
    const auto row = [&](size_t r) {
        F4 s = F4{} + m.m[r] * xs;
        s += m.m[4 + r] * ys;
        s += m.m[8 + r] * 0.0f;
        s += m.m[12 + r] * 1.0f;
        return s;
    };
    const F4 w = row(3);
    if (!(w[0] > 0 && w[1] > 0 && w[2] > 0 && w[3] > 0)) return std::nullopt;
    const F4 sx = area.x + area.w * (row(0) / w + 1.0f) / 2.0f;
    const F4 sy = area.y + area.h * (1.0f - row(1) / w) / 2.0f;
    return std::array<Vec2, 4>{Vec2{sx[0], sy[0]}, Vec2{sx[1], sy[1]}, Vec2{sx[2], sy[2]}, Vec2{sx[3], sy[3]}};
}

namespace {

// How large the picture shows (the level of detail of the sprite drawing) and
// how visible it stays near the eye, in the first-person views and under a
// trailer camera tune; the plain tilted view keeps 1 and fades nothing.
struct Nearness {
    float lod = 1;
    float vis = 1;
};
Nearness nearness(const Camera& c, Rect area, const Stood& stood, Vec2 foot, Vec2 fade_foot,
                  const std::optional<std::array<Vec2, 4>>& q, bool near_faded) {
    Nearness n;
    const std::optional<view25::TrailerCam> tune = view_modes::trailer();
    if (!tune && !view_modes::first_person()) return n;
    const view25::TiltCamera& t = *c.view;
    const shell::Vec3 e = t.eye();
    const shell::Vec3 a = fade_foot == foot ? stood.anchor : stood_at(c, fade_foot).anchor;
    const float d =
        std::max(std::sqrt((e.x - a.x) * (e.x - a.x) + (e.y - a.y) * (e.y - a.y) + (e.z - a.z) * (e.z - a.z)), 0.001f);
    n.lod = (area.h / 2 / std::tan(t.fov * 3.14159265f / 360.0f)) / (c.scale * d);
    if (!std::isfinite(n.lod) || n.lod <= 0) n.lod = 1;
    if (!near_faded) return n;
    if (t.fixed_eye) {
        n.vis = near_fade(d);
        return n;
    }
    float hero = HERO_EYE_DISTANCE.slot();
    if (tune) {
        hero = std::min(tune->near, hero);
    } else if (!(std::isfinite(hero) && c.bent())) {
        return n;
    }
    if (!(hero > 0)) return n;
    if (tune) {
        n.vis = smooth(std::clamp((d - hero) / (0.5f * hero), 0.0f, 1.0f));
    } else if (const auto g = covering_gap(HERO_ON_SCREEN.slot(), q, foot_depth(c, foot))) {
        n.vis = 1 - smooth(std::clamp((0.01f * hero + *g) / (0.02f * hero), 0.0f, 1.0f));
    }
    return n;
}

void stand(const Camera& c, Vec2 foot, Vec2 fade_foot, shell::Rect picture, float vis, const PickRequest* pick,
           const std::function<void(float)>& draw, bool near_faded) {
    if (c.flat()) return draw(vis);
    if (vis <= 0 || past_horizon(c, foot) || PASS.slot() == PASS_FILL) return;
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    const Rect area = AREA_OVERRIDE.slot().value_or(c.area);
    const Stood stood = stood_at(c, foot);
    if (behind_eye(c, stood.anchor)) return;
    const auto q = picture_quad(c, area, stood.model, picture);
    if (q && !overlaps_widened(*q, area, CULL_MARGIN)) return;
    const Nearness near = nearness(c, area, stood, foot, fade_foot, q, near_faded);
    vis *= near.vis;
    if (vis <= 0) return;
    {
        Model push(*gpu, view_placement(*gpu, c, area), stood.model);
        DRAWN_PICK.slot().reset();
        float& perspective = sharp::PERSPECTIVE.slot();
        const float kept = perspective;
        perspective = near.lod;
        struct Back {
            float& slot;
            float value;
            ~Back() { slot = value; }
        } back{perspective, kept};
        draw(vis);
    }
    // Kind 3 asks for no quad; a picture that did not project leaves none.
    if (!pick || pick->data == PickRequest::Data::None || !q) return;
    PickQuad quad;
    quad.mask = pick->data == PickRequest::Data::Region ? pick->region : std::exchange(DRAWN_PICK.slot(), {});
    quad.kind = pick->kind;
    quad.index = pick->index;
    quad.corners = *q;
    PICKS.with_borrow_mut([&](std::vector<PickQuad>& l) { l.push_back(quad); });
}

}  // namespace

void standing(const Camera& c, Vec2 foot, shell::Rect picture, float vis, const std::function<void(float)>& draw,
              bool near_faded) {
    stand(c, foot, foot, picture, vis, nullptr, draw, near_faded);
}

void standing_picked(const Camera& c, Vec2 foot, shell::Rect picture, float vis, const PickRequest& pick,
                     const std::function<void(float)>& draw, bool near_faded) {
    stand(c, foot, foot, picture, vis, &pick, draw, near_faded);
}

void standing_card(const Camera& c, Vec2 foot, Vec2 group_foot, shell::Rect picture, float vis, const PickRequest* pick,
                   const std::function<void(float)>& draw) {
    stand(c, foot, group_foot, picture, vis, pick, draw, true);
}

PickRequest PickRequest::drawn(uint64_t kind, uint64_t index) {
    return {kind, index, kind == PICK_NONE ? Data::None : Data::Drawn, std::nullopt};
}

PickRequest PickRequest::of_region(uint64_t kind, uint64_t index, std::optional<PickMask> region) {
    if (kind == PICK_NONE) return {kind, index, Data::None, std::nullopt};
    if (!region) return drawn(kind, index);
    return {kind, index, Data::Region, region};
}

void push_cpu_model(shell::Gpu& gpu, const shell::Mat4& model) {
    if (depth_fast::NOTING.load(std::memory_order_relaxed)) depth_fast::PUSHED.slot().push_back(model);
    gpu.push_cpu_model(model);
}

SpriteFog sprite_fog_at(Vec2 fog_cell) { return sprite_fog_in(sprite_fog::STATE.slot().table(), fog_cell); }

SpriteFog sprite_fog_in(const std::optional<sprite_fog::Table>& table, Vec2 fog_cell) {
    if (!table || table->width < 1 || table->height < 1) return {};
    int32_t x = int32_t(fog_cell.x), y = int32_t(fog_cell.y);
    if (x < 0 || y < 0 || x >= table->width || y >= table->height) {
        if (!view_modes::EXTEND_EDGE) return {};
        x = std::clamp(x, 0, table->width - 1);
        y = std::clamp(y, 0, table->height - 1);
    }
    if (const auto cell = table->at(x, y, false)) return {false, *cell};
    return {true, {}};
}

float carried_visibility() {
    const Vec2 cell = sharp::FOG_CELL.slot();
    if (cell == Vec2{}) return 1;
    const auto table = sprite_fog::STATE.slot().table();
    return table ? table->visibility(cell) : 1;
}

void under_sprite_fog(const Camera& c, Vec2 fog_cell, const std::function<void()>& draw) {
    if (c.flat()) return draw();
    const SpriteFog fog = sprite_fog_at(fog_cell);
    if (fog.hidden) return;
    if (fog.cell == Vec2{}) return draw();
    sharp::with_fog_cell(fog.cell, draw);
}

}  // namespace ui::world_view
