// Shadows of high clouds drifting over the explored map by day: a threshold
// on the mist's noise sets how much is covered, an eased drift moves them
// faster while game time runs, and one multiplied full-screen pass darkens
// what is drawn.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "local/local.hpp"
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
};
// The world view's daylight strength of an hour.
float strength_of(float hour);
void draw(shell::Gpu& gpu, const Draw& d);

// The shader with the blocks (Block above 0) or the smooth cover.
std::string fragment_text(bool blocks = true);

}  // namespace ui::cloud_shadow
