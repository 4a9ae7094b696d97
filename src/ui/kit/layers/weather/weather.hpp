// Local, daily weather on the world map: per-cell masks by land type, a day
// schedule seeded by the map itself (the same map has the same weather on the
// same day), levels eased across midnight and from frame to frame, and one
// full-screen shader that draws snow, rain, heat and ash over the explored
// ground.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::weather {

enum Kind : uint8_t { SNOW, SWAMP, LOWLAND, HEAT, ASH };
inline constexpr std::array<double, 5> CHANCE{0.6, 0.45, 0.2, 0.8, 0.7};

struct Masks {
    std::vector<uint8_t> weather;  // RGBA a cell: snow, swamp, heat, ash
    std::vector<uint8_t> lowland;  // RGBA a cell: red 255 on lowland
};
Masks mask_texels(std::span<const uint8_t> codes, bool holiday_snow);

// A box in cells: first column, first row, last column + 1, last row + 1.
struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Box&) const = default;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
// Snow, swamp, heat, ash and lowland boxes of the cells above 1.
std::array<std::optional<Box>, 5> mask_boxes(const Masks& masks, uint32_t width);

uint64_t map_seed(uint32_t width, uint32_t height, std::span<const uint8_t> codes);

// A signed decimal day; none otherwise.
std::optional<int64_t> parse_day(std::string_view text);
// MORVEK_WEATHER_DAY, read once.
std::optional<int64_t> env_day();

struct Schedule {
    std::optional<int64_t> fixed_day;
    uint64_t seed = 0;
    // 0, 0.5 or 1.
    float day_level(uint64_t day, uint8_t kind) const;
    // At a time in game days, eased across midnight.
    float level(uint8_t kind, double days) const;
};

struct Levels {
    std::array<float, 5> v{};
};
struct Shown {
    Levels levels;
    double at = 0;
};
inline constinit local::Local<std::optional<Shown>> SHOWN{[] { return std::optional<Shown>(); }};
// The setting map_weather, copied by the shell.
inline constinit local::Local<bool> ON{[] { return false; }};

std::optional<Levels> frame_levels(const Schedule& schedule, double days, double now);

// What the world view hands over for one draw.
struct Draw {
    std::array<float, 9> hom{};  // screen to ground, row by row
    std::optional<shell::TextureId> fog;
    shell::TextureId weather = 0, lowland = 0;
    std::array<float, 2> map_size{};
    shell::Rect screen;
    Box visible;
    std::array<std::optional<Box>, 5> boxes;
    Levels levels;
    float phase = 0;
    std::array<float, 3> tint{1, 1, 1};
    float layers = 3, zoom = 1, sun = 0, row_height = 0.6875f;
    bool menu = false;
    // Drawn in place of the whole screen when not empty.
    std::vector<shell::Rect> parts;
    // Target pixels a drawing point, x and y (a target filled at another density).
    std::array<float, 2> pixels{1, 1};
    // Off when drawn under a model matrix: a scissor of drawing points would
    // not follow it onto the screen.
    bool cut = true;
};
// The screen rectangle (a pixel wider a side) cells `r` cover under `hom`
// (screen to ground), clipped to `screen`: none when it misses the screen,
// the whole screen when the corners cannot be mapped.
std::optional<std::optional<shell::Rect>> screen_box(const std::array<float, 9>& hom, float row_height, const Box& r,
                                                     const shell::Rect& screen);
// The whole pixels a rectangle of points touches on a target of `px` pixels
// a point.
shell::IRect scissor_rect(const shell::Rect& area, std::array<float, 2> px);
// The screen rectangle the cells that can show weather cover, or none when
// nothing shows; the whole screen when the corners cannot be mapped.
std::optional<std::optional<shell::Rect>> scissor_of(const Draw& d);
// In pieces of the screen where it can be, each without the parts of the
// kinds that cannot show there: the same bytes as in one, for less work.
void draw(shell::Gpu& gpu, const Draw& d);
// The same with a material built from `material_desc`.
void draw_with(shell::Gpu& gpu, const Draw& d, shell::MaterialId material);

std::string_view vertex_text();
// The parts of the weather pass, by the kinds they draw: snow, rain (swamp
// and lowland), heat (its shimmer and the sand gusts) and ash.
inline constexpr uint8_t PART_SNOW = 1, PART_RAIN = 2, PART_HEAT = 4, PART_ASH = 8, ALL_PARTS = 15;
// `every_cell` visits every flake and streak cell around a pixel, also those
// that cannot reach it: the same picture at more cost. A pass without some
// `parts` gives the same bytes wherever the kinds they draw cannot show.
std::string fragment_text(bool every_cell = false, uint8_t parts = ALL_PARTS);
shell::MaterialDesc material_desc(bool every_cell = false, uint8_t parts = ALL_PARTS);
// The menu snow's flake cells baked one a texel, and its veil alone.
std::string menu_cells_text();
std::string menu_veil_text();
// The menu's flakes over tiles that name the flakes reaching them (the
// quad's normal: two cells a layer, packed as x * 4096 + y, none past 2^24):
// the weather pass's picture there, with each flake made once a vertex.
std::string menu_flakes_vertex_text();
std::string menu_flakes_text();

}  // namespace ui::weather
