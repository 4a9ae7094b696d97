// Mist in place of the black fog of war: a flat mist colour, a drifting cloud
// bank or layered billows, drawn through the fog texture whose alpha is each
// cell's darkness. The noise and lattice textures the shaders sample are
// baked here once (the cloud shadows sample the same noise).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/base/settings/choices.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::mist {

// "flat"/"simple", "clouds"/"1", "billow"/"billows"; anything else is Off.
MistMode parse(std::string_view text);
// MORVEK_MIST, read once; none when unset.
std::optional<MistMode> env_mode();

inline constinit local::Local<MistMode> MODE{[] { return MistMode::Off; }};
// The mean luminance of the ground the minimap shows, 0 to 1.
inline constinit local::Local<std::optional<float>> GROUND_LUMA{[] { return std::optional<float>(); }};

// Value noise tileable over 64 lattice cells, in [0, 1).
double value_noise(uint32_t seed, double x, double y);
inline constexpr uint32_t NOISE_SIDE = 1024;
inline constexpr uint32_t LATTICE_SIDE = 64;
// 1024 x 1024 RGBA: two blurred, normalised noise fields in red and green.
std::vector<uint8_t> bake_noise();
// 64 x 64 RGBA: a hash with 16-bit precision packed in red and green.
std::vector<uint8_t> bake_lattice();
// The lattice as the billows shader reads it: each texel holds the packed
// hash of its cell (red, green) and of the cell to its right, wrapping
// (blue, alpha), so a value noise takes two reads instead of four.
std::vector<uint8_t> pair_lattice(std::span<const uint8_t> lattice);

// The textures, built on first use in the thread (0 without a GPU).
shell::TextureId noise_texture(shell::Gpu& gpu);
shell::TextureId lattice_texture(shell::Gpu& gpu);

using Rgb = std::array<float, 3>;
inline constexpr Rgb FLAT_RGB{0.74f, 0.77f, 0.82f};
inline constexpr Rgb CLOUD_RGB{0.93f, 0.94f, 0.96f};
// The mist colour at the ground's brightness (GROUND_LUMA) when one is known.
Rgb tinted(Rgb base, std::optional<float> ground_luma);
// The animation clock of the shaders: whole milliseconds, looped at 6400 s.
float clock_of(double now, double lost);
// A source rectangle reaching beyond the texture opens the edges: all dark there.
bool open_of(const shell::Rect& source, shell::Size texture);

// One fog draw: the fog texture laid at `rect`, `source` in its texels.
struct FogDraw {
    shell::TextureId fog = 0;
    shell::Size fog_size;
    shell::Rect rect;
    shell::Rect source;
    Rgb light{1, 1, 1};
    float alpha = 1;
};
// Draws by MODE: false when nothing was drawn (Off), so the caller's black
// fog stays; a mode whose material fails draws the fog plainly.
bool draw(shell::Gpu& gpu, const FogDraw& fog);
// The billows material over the fog, `sheets` summed; `sheet` -1 for the ground
// draw, else one raised sheet at `lift`.
void draw_billows(shell::Gpu& gpu, const FogDraw& fog, float sheets, float sheet = -1, float lift = 0);

// The billows material over `fog` with the given values; false when the
// material does not exist (the caller then skips the effect).
bool draw_billows_pass(shell::Gpu& gpu, const FogDraw& fog, float sheets, float sheet, float lift, float open);
// The same with the material's values set around `drawing` (meshes, say)
// instead of the fog's quad.
bool with_billows(shell::Gpu& gpu, const FogDraw& fog, float sheets, float sheet, float lift, float open,
                  const std::function<void()>& drawing);

// The shader texts (checked by the validator).
std::string_view vertex_text();
std::string plain_text();
std::string cloud_text();
std::string billows_text();

}  // namespace ui::mist
