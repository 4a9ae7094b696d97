// Shadows of high clouds drifting over the explored map by day: a threshold
// on the mist's noise sets how much is covered, an eased drift moves them
// faster while game time runs, and one multiplied full-screen pass darkens
// what is drawn.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::cloud_shadow {

struct Tuning {
    float dark = 0.25f, tint = 0, scale = 5, cover = 0.28f, soft = 0.15f, block = 1, speed = 30, run_factor = 3,
          ease = 0.12f, run_window = 0.45f;
};
// A finite number clamped to its range; anything else (or none) the default.
float tuning_value(std::optional<std::string_view> text, float fallback, float lo, float hi);
float tuning_from(const char* name, float fallback, float lo, float hi);
// The ten MORVEK_CLOUD_ values, read once.
const Tuning& tuning();

// The density under which (1 - cover) of the noise lies: sorted samples, one in four.
float threshold_of(const std::vector<uint8_t>& noise, float cover);

// How a pixel's cover is found: from the noise where it lies (Block 0), from
// the noise at the centres of the four blocks around it, or from those
// blocks' shades baked once.
enum class Cover : uint8_t { Smooth, NoiseBlocks, BakedBlocks };
Cover cover_of(const Tuning& t);
// A block's shade depends on the tuning alone, and the noise repeats every 64
// texels: the shades repeat every 64 * scale / block blocks. That period when
// it is a whole number of blocks small enough to bake, else 0.
inline constexpr uint32_t MAX_SHADE_PERIOD = 1024;
uint32_t shade_period(const Tuning& t);
// The shade of block (x, y) from the noise bytes (mist::bake_noise()).
double block_shade(const std::vector<uint8_t>& noise, const Tuning& t, float thresh, int64_t x, int64_t y);
// period x period RGBA texels, rows top-down: each holds the shade of its
// block in red and green and that of the block to its right (wrapping) in
// blue and alpha, 16 bits each, high byte first. Empty without a period.
std::vector<uint8_t> bake_shades(const std::vector<uint8_t>& noise, const Tuning& t, float thresh);

struct Drift {
    std::optional<double> last_anim, last_game, last_step;
    double speed = 0;
    std::array<double, 2> offset{};
};
inline constinit local::Local<Drift> DRIFT{[] { return Drift(); }};
inline std::atomic<bool> ON{false};
// MORVEK_CLOUD_SHADOWS: "1" on, anything else off; none when unset.
std::optional<bool> env_on();

// One frame's drift at the animation time and the game time in hours.
void advance(Drift& d, const Tuning& t, double anim, double game_hours);

struct Draw {
    std::array<float, 9> hom{};
    std::optional<shell::TextureId> fog;
    std::array<float, 2> map_size{};
    shell::Rect screen;
    double anim = 0, game_hours = 0;
    float row_height = 0.6875f;
    float strength = 0;
    // Target pixels a drawing point, x and y (the scissor is in pixels).
    std::array<float, 2> pixels{1, 1};
};
// The world view's daylight strength of an hour.
float strength_of(float hour);
void draw(shell::Gpu& gpu, const Draw& d);

// What a pass shows besides the draw record: the tuning, its threshold and
// the drift's offset in cells.
struct Look {
    Tuning tuning;
    float thresh = 0.5f;
    std::array<double, 2> offset{};
};
// The pass with a material built from `material_desc(cover_of(look.tuning))`
// and its cover texture: the baked shades of the tuning, or the noise.
void draw_with(shell::Gpu& gpu, const Draw& d, const Look& look, shell::MaterialId material, shell::TextureId cover);
// The shader's Drift: the offset in noise texels, wrapped into [0, 64).
shell::Vec2 drift_of(const Tuning& t, const std::array<double, 2>& offset);

// The shader of each way of finding the cover, and its material.
std::string fragment_text(Cover cover = Cover::BakedBlocks);
shell::MaterialDesc material_desc(Cover cover);
// The sampler the cover is read from: "Shades" or "Noise".
const char* cover_texture_name(Cover cover);

}  // namespace ui::cloud_shadow
