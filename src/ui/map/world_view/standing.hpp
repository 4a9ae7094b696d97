// Pictures standing up in the tilted views: each thing turned upright about
// its foot to face the camera, culled off the screen, faded near the eye.
// In the flat view the drawing simply runs.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <optional>

#include "core/local/local.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/kit/layers/view25/screen.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/pick.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// Pixels a picture may lie off the screen and still be drawn.
inline constexpr float CULL_MARGIN = 16;

// The eye view's fade of a thing D cells from the eye: none within 2.5, full from 3.
float near_fade(float distance);
// Whether the corners' bounding box overlaps the rectangle widened by the margin.
bool overlaps_widened(const std::array<Vec2, 4>& corners, shell::Rect rect, float margin);

// The model that stands a flat drawing point picture up about its foot, in
// 3D map units (x, height, y), grown by the sprite size (sprite_size): on the
// bent ground over the bent sheet, else on the flat ground.
shell::Mat4 standing_model(const Camera& camera, Vec2 foot);
// The same with the foot's 3D point, the anchor.
struct Stood {
    shell::Mat4 model;
    shell::Vec3 anchor;
};
Stood stood_at(const Camera& camera, Vec2 foot);
// The foot's map point: its flat drawing point taken back to cells.
Vec2 foot_point(const Camera& camera, Vec2 foot);
// Whether a foot lies past the bent ground's horizon (nothing stands there).
bool past_horizon(const Camera& camera, Vec2 foot);
// Whether an anchor lies behind the eye camera's eye (or level with it).
bool behind_eye(const Camera& camera, shell::Vec3 anchor);
// The foot's distance along the view's forward direction, in cells.
float foot_depth(const Camera& camera, Vec2 foot);

// The hero's screen box in the chase view over bent ground: the bounding box
// of the hero picture's corners, and the depth of his foot.
struct HeroBox {
    float x = 0, y = 0, w = 0, h = 0;
    float depth = 0;
    bool operator==(const HeroBox&) const = default;
};
// The frame's hero measures, filled at the start of the world's drawing and
// emptied at its end: the distance from the eye to the hero (infinite when
// not measured) and the hero's box.
inline constinit local::Local<float> HERO_EYE_DISTANCE{[] { return std::numeric_limits<float>::infinity(); }};
inline constinit local::Local<std::optional<HeroBox>> HERO_ON_SCREEN{[] { return std::optional<HeroBox>(); }};
// How far a picture stands in front of the hero it covers: the hero's depth
// less its own when its screen quad (none: it covers) overlaps the hero's box
// widened by a tenth of the box's width; none when it covers nothing.
std::optional<float> covering_gap(const std::optional<HeroBox>& hero, const std::optional<std::array<Vec2, 4>>& quad,
                                  float depth);
// The hero's box: none in the flat view, for an eye camera or a hidden hero.
std::optional<HeroBox> hero_on_screen(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera);
// The distance from the tilted camera's eye to the hero (on the bent ground
// when it bends), in cells.
float hero_eye_distance(const rules::playthrough::Game& game, const Camera& camera);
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
