// The living map's small animated things that belong to no game object: a
// flock of birds crossing the view every forty seconds (in the holiday look
// a flying sleigh dropping presents instead) and smoke rising from the
// chimneys of buildings. Everything is worked out again each frame from the
// interface clock, so a fixed-step clock gives the same sky every run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/fog_draw.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// One flight every 40 s, starting within the first 20 s and lasting 14 s.
inline constexpr double FLIGHT_PERIOD = 40, FLIGHT_LATEST_START = 20, FLIGHT_TIME = 14;

// How strongly the extras show at a camera scale: nothing at 8 pixels a
// cell or less, full from 16.
float extras_strength(float scale);
// The published SplitMix64 finaliser of x plus its golden-ratio increment.
uint64_t splitmix64(uint64_t x);
// A number in [0, 1): the top 24 bits of splitmix64(x).
float unit_random(uint64_t x);

// The part of the map in view, in map units, never reversed.
struct ViewRegion {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
ViewRegion view_region(const Camera& camera);

struct Flight {
    double start = 0;
    MapPoint from{}, to{};
    float bow = 0;
    uint32_t flock = 3;
    uint64_t seed = 0;  // the period's, for the presents' drift
};
// The flight of the period holding `now`, or none while nothing flies.
std::optional<Flight> flight_at(double now, ViewRegion region);
// The lead point after `progress` (0 to 1) of the way, on its bowed path.
MapPoint flight_point(const Flight& flight, double progress);

struct Bird {
    MapPoint at{};
    float wing = 0;  // -1 to 1
};
// The flock in a V behind the lead point.
std::vector<Bird> birds_of(const Flight& flight, double now);
// A bird's two wing strokes from its body, `scale` screen pixels a cell.
std::array<std::array<Vec2, 2>, 2> wing_strokes(Vec2 at, float scale, float wing);
shell::Color bird_colour(float strength);

struct FallingPresent {
    MapPoint dropped_at{};
    float alpha = 0;  // 1 up to 0.8 s after the drop, then down to 0 at 1.1 s
    float fall = 0;   // points below the sleigh
    float drift = 0;  // points sideways
};
std::vector<FallingPresent> falling_presents(const Flight& flight, double now);

struct SmokePuff {
    Vec2 centre{};
    float half = 0;
    float alpha = 0;
};
// The puffs of one chimney at (x, y) (flat drawing points) at animation
// time t: `per_chimney` particles of ages spread over one six-second rise.
void chimney_puffs(Vec2 chimney, uint64_t seed, double t, uint32_t per_chimney, float shade, float scale,
                   std::vector<SmokePuff>& out);
// The seed of a building's chimney.
uint64_t chimney_seed(CellXY cell, uint64_t chimney);

// The last step of the world drawing: birds or the sleigh, in screen points.
void draw_flying_extras(const rules::playthrough::Game& game, const Camera& camera);
// After the standing things: the chimney smoke of the buildings in view.
void draw_chimney_smoke(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                        const Shade& shade);

}  // namespace ui::world_view
