// The ground of a map: the layer-wide atlas, water frames, noise and snow
// tables, the per-map textures keyed by token or by content and patched in
// place while an editor paints, and the screen-sized ground cache's plan of
// each frame. One layer exists for the run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/qm/gfx/image.hpp"
#include "ui/shell/gpu.hpp"
#include "ui/kit/layers/terrain/materials.hpp"
#include "ui/kit/layers/terrain/options.hpp"
#include "ui/kit/layers/terrain/texels.hpp"
#include "ui/kit/layers/weather/weather.hpp"

namespace ui::terrain {

enum class Keying : uint8_t { Token, Content, Empty };

struct MapTextures {
    uint32_t w = 0;
    uint32_t h = 0;
    shell::TextureId cells = 0;
    shell::TextureId neighbours = 0;
    shell::TextureId flow = 0;
    shell::TextureId bank = 0;
    shell::TextureId paths = 0;
    bool has_paths = false;
    // The weather's masks of the map (ui::weather), their boxes and the map's seed.
    shell::TextureId weather = 0, lowland = 0;
    std::array<std::optional<weather::Box>, 5> weather_boxes;
    uint64_t weather_seed = 0;
    uint64_t bytes = 0;
    // Water cells (codes 0 to 2) summed over [0, x) x [0, y), (w + 1) x (h + 1):
    // the overlay passes draw only where water may show.
    std::vector<uint32_t> water_sum;
    // Water cells in the inclusive box, clamped into the map.
    bool water_in(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;
};

std::vector<uint32_t> water_sum_of(std::span<const uint8_t> codes, uint32_t w, uint32_t h);

struct CellKey {
    Keying mode = Keying::Empty;
    uint64_t token = 0;
    uint32_t w = 0;
    uint32_t h = 0;
    size_t flow_len = 0;
    std::vector<uint8_t> codes;
    std::vector<Flow> flow;
    bool holiday = false;
};

struct CellTextures {
    CellKey key;
    std::shared_ptr<MapTextures> textures;
    // The key a refused map was logged for.
    std::optional<CellKey> refused;
};

struct PanShift {
    bool on = false;
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PanShift&) const = default;
};

struct GroundPlan {
    enum Kind : uint8_t { Reuse, Water, Scroll, Moving, Fill };
    Kind kind = Reuse;
    shell::RenderTarget current;
    // Scroll: the previous picture, drawn into `current` at `offset` over
    // `copied`; `bands` are to be redrawn.
    std::optional<shell::RenderTarget> previous;
    std::pair<int32_t, int32_t> offset{};
    shell::IRect copied;
    std::vector<shell::IRect> bands;
    // Scroll: the water frame changed, so the second layer is drawn again
    // over the whole picture after the bands (the shifted part holds the
    // old frame).
    bool water = false;
};

// Where each pixel lies on the map, from its place on the screen rather than
// from the quad. gl_FragCoord.xy * (1, flip_y) + whole is the pixel's centre
// counted from the top left, plus whole pixels (all whole numbers and a
// half, so exact wherever the pixel is drawn); `map` takes that, as (x, y,
// 0, 1), to the map position over its w.
struct PixelGrid {
    std::array<float, 2> whole{};
    float flip_y = 1;
    shell::Mat4 map;
    // Drawing points per cell.
    std::array<float, 2> cell{1, 1};
};

// One pass of the ground over a destination rectangle.
struct DrawArgs {
    std::span<const uint8_t> codes;
    uint32_t w = 0;
    uint32_t h = 0;
    shell::Rect dest;
    // The map under the quad in cells (x0, y0, x1, y1), centres at whole numbers.
    std::array<float, 4> view{};
    bool animate = false;
    std::pair<float, float> cell_px{32, 32};
    int64_t clock_ms = 0;
    // The pass in the high byte, the edge-fog flag in the low byte.
    uint16_t pass_edge = 0;
    uint64_t token = 0;
    std::span<const Flow> flow;
    Keying mode = Keying::Token;
    // Set, each pixel's map position comes from the grid rather than from the
    // quad, so a world pixel reads the same wherever it is drawn.
    std::optional<PixelGrid> grid;
};

class TerrainLayer {
public:
    // None when no code has a picture. The GPU side is made on first use.
    static std::optional<TerrainLayer> create(std::array<std::optional<qm::gfx::Image>, 16> grounds,
                                              std::array<uint32_t, 16> fallback, std::vector<qm::gfx::Image> water);

    const Atlas& atlas() const { return atlas_; }
    const std::array<uint32_t, 16>& fallback() const { return fallback_; }
    const std::array<bool, 16>& has_ground() const { return has_ground_; }
    // 32 frames or none.
    size_t water_frames() const { return water_.size(); }
    const Options& options() const { return opts_; }

    // Uploads the layer-wide textures into this GPU and builds the
    // materials (once per GPU); false when not even the old shader compiles,
    // and the layer then draws nothing.
    bool prepare(shell::Gpu& gpu);
    // Frees the textures, targets and materials it made, when they were made
    // on this GPU (another GPU's are not ours to delete); a later use
    // prepares again.
    void release(shell::Gpu& gpu);
    // One pass: 0 the whole ground, 1 land into the ground cache, 2 the
    // cache onto the screen, 3 water and border fog over it (or the two
    // water pictures cross-faded), 4 the overlay into the water picture.
    void draw(shell::Gpu& gpu, const DrawArgs& args);
    void draw_layer(shell::Gpu& gpu, const DrawArgs& args, float sharp);
    const VariantCache& variants() const { return variants_; }
    std::optional<shell::MaterialId> old_material() const { return old_; }
    std::optional<shell::MaterialId> copy_material() const { return copy_; }
    std::optional<shell::MaterialId> fade_material() const { return fade_; }
    shell::TextureId atlas_texture() const { return atlas_tex_; }
    shell::TextureId noise_texture() const { return noise_tex_; }
    shell::TextureId snow_texture() const { return snow_tex_; }
    const std::vector<shell::TextureId>& water_textures() const { return water_tex_; }

    // The map's textures, rebuilt when the key changed; none (logged once
    // per map) for a size the GPU cannot hold or a bad code count.
    std::shared_ptr<MapTextures> cells(shell::Gpu& gpu, std::span<const uint8_t> codes, uint32_t w, uint32_t h,
                                       std::span<const Flow> flow, Keying mode, uint64_t token);
    // False when the slot was not built in content mode for this map.
    bool patch_codes(shell::Gpu& gpu, std::span<const uint8_t> codes, uint32_t w, uint32_t h,
                     std::span<const std::pair<int32_t, int32_t>> changed);
    void invalidate_cells(shell::Gpu& gpu);
    // The weather's masks of the map, made with its cell textures: the same
    // arguments as `cells`, so the ground and the weather share one slot.
    struct WeatherMasks {
        shell::TextureId weather = 0, lowland = 0;
        std::array<std::optional<weather::Box>, 5> boxes;
        uint64_t seed = 0;
    };
    std::optional<WeatherMasks> weather_masks(shell::Gpu& gpu, std::span<const uint8_t> codes, uint32_t w, uint32_t h,
                                              std::span<const Flow> flow, Keying mode, uint64_t token);
    const CellTextures& cell_slot() const { return cell_; }

    std::optional<GroundPlan> ground_target(shell::Gpu& gpu, shell::Size screen, uint64_t key, PanShift shift,
                                            bool water_in_cache, uint32_t water_frame);
    // The pan left between the view and the one the cached picture was drawn
    // at, in screen pixels; a fill puts it back to zero.
    void set_ground_shift(float x, float y);

    // The target to draw pass 4 into this frame, or none: while live water
    // runs with a redraw interval above 1 or a scale below 1, a reduced
    // picture every N frames. `base` is the size of the map's render target
    // (or the screen).
    std::optional<shell::RenderTarget> water_picture_prepare(shell::Gpu& gpu, std::span<const uint8_t> codes,
                                                             uint32_t w, uint32_t h, std::span<const Flow> flow,
                                                             Keying mode, uint64_t token, bool animate,
                                                             int64_t clock_ms, uint64_t key, shell::Size base);
    // The cross-fade of the two water pictures at `now` seconds.
    float water_mix(double now) const;

private:
    Atlas atlas_;
    std::array<uint32_t, 16> fallback_{};
    std::array<bool, 16> has_ground_{};
    std::vector<qm::gfx::Image> water_;
    Options opts_;

    uint64_t gpu_instance_ = 0;
    shell::TextureId atlas_tex_ = 0, noise_tex_ = 0, snow_tex_ = 0;
    std::vector<shell::TextureId> water_tex_;

    CellTextures cell_;
    VariantCache variants_;
    std::optional<shell::MaterialId> old_, copy_, fade_;
    bool usable_ = false;

    struct Look {
        bool cheap = false;
        NatTune nat;
        bool holiday = false;
        bool holiday_cheap = false;
        bool operator==(const Look&) const = default;
    };
    struct GroundCache {
        std::array<std::optional<shell::RenderTarget>, 2> targets;
        size_t current = 0;
        bool valid = false;
        uint64_t key = 0;
        PanShift shift;
        bool seen = false;
        uint64_t last_key = 0;
        PanShift last_shift;
        std::optional<Look> look;
        bool water = false;
        uint32_t water_frame = 0;
    };
    GroundCache ground_;
    // The size the ground cache was planned for and the pan left over.
    shell::Size ground_size_;
    shell::Vec2 ground_shift_{};

    struct WaterPictures {
        std::array<std::optional<shell::RenderTarget>, 2> targets;
        size_t current = 0;
        shell::Size size;
        uint64_t hash = 0;
        bool valid = false;
        bool has_previous = false;
        double previous_time = 0;
        double current_time = 0;
        float scale = 1;
        bool on = false;
        uint32_t frames = 0;
        shell::Size base;
    };
    WaterPictures water_pic_;
    void drop_water_pictures(shell::Gpu& gpu);
    // Pass 2 and the picture composite: a screen-sized picture through a
    // gl_FragCoord material.
    void composite(shell::Gpu& gpu, shell::MaterialId m, const DrawArgs& a, shell::Size size, shell::TextureId picture);
    static bool water_near(const DrawArgs& a, const MapTextures& maps);
    // The overlay's quads: the parts of the destination where water or the
    // border fog may show, as (destination, texels of the cell texture).
    std::vector<std::pair<shell::Rect, shell::Rect>> overlay_parts(const DrawArgs& a, const MapTextures& maps,
                                                                   shell::Size cell_texture, bool edge) const;
    bool busy_ = false;
};

}  // namespace ui::terrain
