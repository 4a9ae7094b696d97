// Pictures standing up in the tilted views: each thing turned upright about
// its foot to face the camera, culled off the screen, faded near the eye.
// In the flat view the drawing simply runs.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <optional>

#include "core/local/local.hpp"
#include "ui/kit/sprite_fog/sprite_fog.hpp"
#include "ui/kit/view25/screen.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/pick.hpp"

namespace ui::world_view {

// How much larger a standing picture shows than the flat one.
inline constexpr float STANDING_SIZE = 1.5f;
// Pixels a picture may lie off the screen and still be drawn.
inline constexpr float CULL_MARGIN = 16;

// The eye view's fade of a thing D cells from the eye: none within 2.5, full from 3.
float near_fade(float distance);
// Whether the corners' bounding box overlaps the rectangle widened by the margin.
bool overlaps_widened(const std::array<Vec2, 4>& corners, shell::Rect rect, float margin);

// The model that stands a flat drawing point picture up about its foot, in
// 3D map units (x, height, y).
shell::Mat4 standing_model(const Camera& camera, Vec2 foot);
// The same for a run of feet under one camera.
struct StandingModels {
    view25::Billboards turn;
    Vec2 origin;
    explicit StandingModels(const Camera& camera);
    shell::Mat4 next(Vec2 foot);
};
// The picture's corners on the screen under the model; none when one lies behind the eye.
std::optional<std::array<Vec2, 4>> picture_quad(const Camera& camera, shell::Rect area, const shell::Mat4& model,
                                                shell::Rect picture);
// The same with the tilt's view-projection for the area given.
std::optional<std::array<Vec2, 4>> picture_quad_in(const shell::Mat4& view_proj, shell::Rect area,
                                                   const shell::Mat4& model, shell::Rect picture);

// The same under the product of the view-projection and the model.
std::optional<std::array<Vec2, 4>> picture_quad_under(const shell::Mat4& view_proj_model, shell::Rect area,
                                                      shell::Rect picture);
// The view-projection times a run of standing models, which differ only in
// their last column: the first three columns of the product are made again
// only when the model's change.
struct ModelProduct {
    shell::Mat4 view_proj;
    shell::Mat4 last, product;
    explicit ModelProduct(const shell::Mat4& vp) : view_proj(vp) {
        last.m.fill(std::numeric_limits<float>::quiet_NaN());
    }
    const shell::Mat4& of(const shell::Mat4& model);
};

// Pushes a standing model on the quad batcher's CPU model stack, noted for
// the depth fast path's check while it notes.
void push_cpu_model(shell::Gpu& gpu, const shell::Mat4& model);

// A map object's sprite fog in the tilted views: hidden, a fog cell, or
// neither (no fog table, or a cell outside it).
struct SpriteFog {
    bool hidden = false;
    Vec2 cell{};
};
SpriteFog sprite_fog_at(Vec2 fog_cell);
// The same in a table taken once for a run of things.
SpriteFog sprite_fog_in(const std::optional<sprite_fog::Table>& table, Vec2 fog_cell);
// Runs `draw` under a thing's sprite fog: in the tilted views not at all on
// a hidden cell and carrying the cell otherwise; plainly in the flat view.
void under_sprite_fog(const Camera& camera, Vec2 fog_cell, const std::function<void()>& draw);
// How visible the sprite shader draws the fog cell carried now: 1 with none.
// Plain fills carry no cell and take it in their colour instead.
float carried_visibility();

// Draws `draw(visibility)` standing on the foot (tilted), or plainly (flat);
// the hero is drawn without the near fade. Tilted, the view's placement is
// left as the GPU model for the next standing picture: the caller of a run
// of them restores the model after it.
void standing(const Camera& camera, Vec2 foot, shell::Rect picture, float visibility,
              const std::function<void(float)>& draw, bool near_faded = true);

// What a standing picture is picked by: its kind and index, and the mask
// data: none (never picked), what the drawing step reports, or a region of
// a texture with that texture's alpha key.
struct PickRequest {
    enum class Data : uint8_t { None, Drawn, Region };
    uint64_t kind = PICK_NONE;
    uint64_t index = 0;
    Data data = Data::None;
    std::optional<PickMask> region;

    // Kind 3 asks for nothing.
    static PickRequest drawn(uint64_t kind, uint64_t index);
    static PickRequest of_region(uint64_t kind, uint64_t index, std::optional<PickMask> region);
};

// The sprite the last drawing step drew, for its pick mask; the figure
// drawing fills it, the standing picture empties it before each step.
inline constinit local::Local<std::optional<PickMask>> DRAWN_PICK{[] { return std::optional<PickMask>(); }};

// `standing`, and in the tilted views a pick quad for what was drawn,
// unless it was culled or its corners did not all project.
void standing_picked(const Camera& camera, Vec2 foot, shell::Rect picture, float visibility, const PickRequest& pick,
                     const std::function<void(float)>& draw, bool near_faded = true);

// One card of a group standing on its own foot, with a pick quad when a
// request is given; it fades near the eye as the whole group does, by the
// distance of the group's foot.
void standing_card(const Camera& camera, Vec2 foot, Vec2 group_foot, shell::Rect picture, float visibility,
                   const PickRequest* pick, const std::function<void(float)>& draw);

}  // namespace ui::world_view
