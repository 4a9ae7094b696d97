// Shadows that map objects and buildings cast on the ground. Each thing's
// silhouette from the art's shadow atlas is laid down away from a light, every
// point moved by its height above the foot line times the light's length,
// once sharp (full at the foot, gone at the tip) and once soft (the other
// way), so a shadow is crisp where it touches its thing and soft where it
// ends. The sun's shadows of the whole map are baked into a layer per sun
// cast; the night's point lights cast theirs anew every frame for what is in
// view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/map/lights/lights.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/shadow/shadow.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/tooltips.hpp"

namespace ui::world_view {

using rules::map::Decoration;
using rules::world::Location;

// A light as the shadows see it: its screen direction from the light towards
// the thing, the length per unit of height and the opacity.
struct ShadowLight {
    float dx = 0, dy = 1, length = 1, opacity = 0;
    bool operator==(const ShadowLight&) const = default;
};
// How strongly a shadow shows at a screen point (a thing's foot): 0 to 1.
using GroundTest = std::function<float(float x, float y)>;
// The lights a thing at a screen point casts shadows from.
using LightFn = std::function<std::vector<ShadowLight>(bool building, size_t index, float x, float y)>;

// Building cards leaned as in the tilted view without bent ground (bit 0),
// with the camera's pitch and yaw.
struct Lean {
    uint32_t flags = 0;
    float pitch = 0, yaw = 0;
    bool leaned() const { return (flags & 1) != 0; }
};

struct ShadowBatches {
    shadow::Batch sharp, soft;
};
using BuildingRef = std::pair<size_t, const Location*>;

// The two batches of the things' shadows under the camera (empty without a shadow atlas).
ShadowBatches cast_shadows(const Camera& camera, qm_art::QmArt* art, std::span<const Decoration* const> objects,
                           std::span<const BuildingRef> buildings, const GroundTest& ground, const LightFn& lights,
                           const Lean& lean);
// A frame's ground test: 0 off the map, else the shown fog's visibility, halved on water.
GroundTest foot_shade(const Camera& camera, const rules::map::TileMap& map, const rules::fog::Fog& fog);
// The bake's: the same without the fog.
GroundTest bake_shade(const Camera& camera, const rules::map::TileMap& map);

// A point light with its screen point and screen radius.
struct LightRecord {
    lights::PointLight light;
    float sx = 0, sy = 0, radius = 0;
};
// The first 8 - 4 x quality lights of the frame, placed on the camera's screen.
std::vector<LightRecord> light_records(const Camera& camera, const lights::Frame& frame);
// The shadow a point light casts of a thing at (x, y); none out of reach,
// on the light itself, or for a building lit by its own light.
std::optional<ShadowLight> point_shadow(const LightRecord& record, bool building, size_t index, float x, float y);
LightFn draw_shadows(std::vector<LightRecord> records);

// A sun cast: the ground direction shadows fall in, the length per unit of
// height and the weight (its opacity; 0 takes no part).
struct Cast {
    float dx = 0, dy = 0, length = 0, weight = 0;
    bool operator==(const Cast&) const = default;
};
// Cast A the sun's, cast B the moon's; both of weight 0 without casts.
std::array<Cast, 2> sun_casts(const std::optional<daylight::Casts>& casts);

// The piece of the map a shadow target covers.
struct ShadowSpace {
    Vec2 origin{}, size{};  // map units
    uint32_t pw = 1, ph = 1;
    float density = 1;  // target pixels per map unit
    bool operator==(const ShadowSpace&) const = default;

    // The quad laying the target on the ground, its colour (0.48, 0.5, 0.62, weight).
    shadow::Mesh mesh(const Camera& camera, float weight) const;
    // Multiplies the target's shadows onto the map.
    void draw(const Camera& camera, shell::TextureId texture, float weight) const;
};
// The whole map with eight cells of margin, at most 4096 pixels on its longer
// side and 8 pixels a map unit.
ShadowSpace whole_map_space(int32_t width, int32_t height, bool second_layout);
// The flat camera under which map points land on the space's target pixels.
Camera space_camera(const ShadowSpace& space, bool second_layout);

// The sun's shadows of the map's explored objects and buildings into the target.
void bake_layer(const rules::playthrough::Game& game, qm_art::QmArt& art, const ShadowSpace& space, const Cast& cast,
                const shell::RenderTarget& target, const Lean& lean);
uint64_t shadow_key(uint64_t layer_key, const Cast& cast);

// The figures' shadows of one cast, gathered per figure name.
struct FigureGroup {
    std::string name;
    qm_art::FigureShadow sheet;
    shadow::Batch sharp, soft;
};
void figure_groups(std::vector<FigureGroup>& out, qm_art::QmArt* art, const Camera& camera,
                   const std::vector<FigureCast>& casts, const Cast& cast, const rules::playthrough::Game& game,
                   float strength, shell::Rect view);

}  // namespace ui::world_view
