#include "ui/kit/layers/terrain/terrain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/diag/log.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/mem_probe/mem_probe.hpp"
#include "formats/qm/gfx/water.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/layers/terrain/road_bake/road_bake.hpp"
#include "ui/kit/layers/water/grids.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/water/prefs.hpp"

namespace ui::terrain {

namespace {

inline constexpr uint32_t MAX_SIDE = 65533;

float smooth01(float x) { return x * x * (3 - 2 * x); }

// The sun's or moon's glint colour and strength by the hour of the light.
shell::Vec4 glint(std::optional<float> hour) {
    const float P = hour ? std::sin((*hour - 6) * 2 * 3.14159265f / 24) : 1.0f;
    const float Q = std::exp(-((P - 0.08f) / 0.2f) * ((P - 0.08f) / 0.2f));
    const float R = smooth01(std::clamp((P - 0.05f) / -0.2f, 0.0f, 1.0f));
    const float g0 = 1 - 0.14f * Q, b0 = 1 - 0.294f * Q;
    return {1 - 0.1f * R, g0 + (0.93f - g0) * R, b0 + (1 - b0) * R,
            0.55f * R + (1 - R) * (0.5f + 0.5f * (1 - smooth01(std::clamp(P / 0.6f, 0.0f, 1.0f))))};
}

// The fog past the map's edge: black without mist, else the mist's grey
// scaled to the ground's mean luminance.
shell::Vec3 edge_colour() {
    if (mist::MODE.slot() == mist::MistMode::Off) return {0, 0, 0};
    const shell::Vec3 grey{0.74f, 0.77f, 0.82f};
    const auto luma = mist::GROUND_LUMA.slot();
    if (!luma || !std::isfinite(*luma)) return grey;
    const float k = std::clamp(*luma, 0.0f, 1.0f) / 0.767232f;
    return {std::clamp(grey.x * k, 0.0f, 1.0f), std::clamp(grey.y * k, 0.0f, 1.0f), std::clamp(grey.z * k, 0.0f, 1.0f)};
}

uint64_t mix_hash(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// The trailer recorder asks for no smooth atlas, so the atlas is always sampled nearest.
bool trailer_linear_atlas() { return false; }

// The layer's mutable parts are used from the main thread only; a nested use
// is a fault in the caller.
struct Guard {
    bool& busy;
    explicit Guard(bool& b) : busy(b) {
        if (busy) {
            diag::log("terrain: nested use of the terrain layer");
            std::abort();
        }
        busy = true;
    }
    ~Guard() { busy = false; }
};

bool same_flow(std::span<const Flow> a, std::span<const Flow> b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Flow& x, const Flow& y) {
               return x.first == y.first && x.second == y.second;
           });
}

void drop(shell::Gpu& gpu, MapTextures& t) {
    for (shell::TextureId id : {t.cells, t.neighbours, t.flow, t.bank, t.paths, t.weather, t.lowland})
        if (id) textures::delete_texture(gpu, id);
    t = {};
}

}  // namespace

std::optional<TerrainLayer> TerrainLayer::create(std::array<std::optional<qm::gfx::Image>, 16> grounds,
                                                 std::array<uint32_t, 16> fallback, std::vector<qm::gfx::Image> water) {
    auto atlas = atlas_texels(grounds, fallback);
    if (!atlas) return std::nullopt;
    TerrainLayer t;
    t.atlas_ = std::move(*atlas);
    t.fallback_ = fallback;
    for (size_t k = 0; k < 16; ++k) t.has_ground_[k] = grounds[k] && grounds[k]->width > 0 && grounds[k]->height > 0;
    const bool whole = water.size() == 32 && std::all_of(water.begin(), water.end(), [](const qm::gfx::Image& i) {
                           return i.width > 0 && i.height > 0;
                       });
    if (whole) t.water_ = std::move(water);
    t.opts_ = options::OPTS();
    return t;
}

bool TerrainLayer::prepare(shell::Gpu& gpu) {
    if (gpu_instance_ == gpu.instance()) return usable_;
    gpu_instance_ = gpu.instance();
    cell_ = {};
    ground_ = {};
    ground_shift_ = {};
    water_pic_ = {};
    variants_ = {};
    old_ = copy_ = fade_ = std::nullopt;
    opts_ = options::OPTS();
    const uint64_t frame = clock::DRAW_FRAME.load();
    if (opts_.neighbours) {
        VariantInput start;
        start.pass = 3;
        start.live_water = start.edge_fog = start.has_paths = true;
        start.look.blocks = {false, false, true, true};
        auto m = make_variant(gpu, variant_bytes(start));
        if (!m) {
            diag::log("terrain shader: " + m.error());
            diag::log("terrain: the neighbours shader does not compile; the old shader is used");
            opts_.neighbours = opts_.mediump = false;
        } else {
            variants_.put(variant_key(variant_bytes(start)), *m, frame);
            if (opts_.mediump) {
                start.mediump = true;
                auto mp = make_variant(gpu, variant_bytes(start));
                if (mp) variants_.put(variant_key(variant_bytes(start)), *mp, frame);
                else {
                    diag::log("terrain shader (mediump): " + mp.error());
                    opts_.mediump = false;
                }
            }
        }
    }
    usable_ = true;
    if (!opts_.neighbours) {
        auto m = make_old(gpu);
        if (!m) {
            diag::log("terrain shader: " + m.error());
            usable_ = false;
        } else {
            old_ = *m;
        }
    }
    if (opts_.cache) {
        if (auto m = make_copy(gpu)) copy_ = *m;
        else diag::log("terrain cache copy: " + m.error());
    }
    if (opts_.neighbours) {
        if (auto m = make_cross_fade(gpu)) fade_ = *m;
        else diag::log("terrain water picture: " + m.error());
    }
    atlas_tex_ = gpu.create_texture(atlas_.texels.w, atlas_.texels.h, atlas_.texels.rgba, shell::Filter::Linear);
    mem_probe::set_texture("map atlas", uint64_t(atlas_.texels.w) * atlas_.texels.h * 4);
    water_tex_.clear();
    for (const qm::gfx::Image& f : water_)
        water_tex_.push_back(gpu.create_texture(f.width, f.height, std::span(f.rgba.data(), f.rgba.size()),
                                                shell::Filter::Linear, shell::Wrap::Repeat));
    const Texels noise = noise_texels(), snow = snow_texels();
    noise_tex_ = gpu.create_texture(noise.w, noise.h, noise.rgba, shell::Filter::Linear, shell::Wrap::Repeat);
    snow_tex_ = gpu.create_texture(snow.w, snow.h, snow.rgba, shell::Filter::Nearest);
    return usable_;
}

void TerrainLayer::release(shell::Gpu& gpu) {
    Guard guard(busy_);
    if (gpu_instance_ == 0 || gpu_instance_ != gpu.instance()) return;
    gpu_instance_ = 0;
    if (cell_.textures) drop(gpu, *cell_.textures);
    cell_ = {};
    for (auto& t : ground_.targets)
        if (t) gpu.delete_render_target(*t);
    ground_ = {};
    drop_water_pictures(gpu);
    water_pic_ = {};
    for (const VariantCache::Entry& e : variants_.entries())
        if (e.material) gpu.delete_material(*e.material);
    variants_ = {};
    for (auto& m : {old_, copy_, fade_})
        if (m) gpu.delete_material(*m);
    old_ = copy_ = fade_ = std::nullopt;
    for (shell::TextureId id : water_tex_) textures::delete_texture(gpu, id);
    water_tex_.clear();
    for (shell::TextureId* id : {&atlas_tex_, &noise_tex_, &snow_tex_}) {
        if (*id) textures::delete_texture(gpu, *id);
        *id = 0;
    }
    usable_ = false;
    for (const char* probe : {"map atlas", "terrain layers", "ground cache", "water pictures"})
        mem_probe::set_texture(probe, 0);
}

void TerrainLayer::draw(shell::Gpu& gpu, const DrawArgs& args) {
    const uint8_t pass = uint8_t(args.pass_edge >> 8);
    if (pass > 4) return;
    if (pass == 0 || pass == 1) return draw_layer(gpu, args, 1.0f);
    if (!prepare(gpu)) return;
    if (pass == 4) {
        // Only the water is drawn; the rest of the picture stays clear.
        gpu.clear({0, 0, 0, 0});
        return draw_layer(gpu, args, water_pic_.scale);
    }
    if (pass == 2) {
        const auto& t = ground_.targets[ground_.current];
        if (!copy_ || !t) return;
        gpu.set_texture(*copy_, "Ground", t->texture);
        return composite(gpu, *copy_, args, t->size, t->texture);
    }
    // Pass 3: the water pictures cross-faded, or the overlay itself.
    const auto& cur = water_pic_.targets[water_pic_.current];
    if (water_pic_.on && fade_ && cur && water_pic_.valid) {
        const auto& prev = water_pic_.has_previous ? water_pic_.targets[water_pic_.current ^ 1] : cur;
        const double now = args.animate ? double(args.clock_ms) / 1000.0 : 0.0;
        gpu.set_texture(*fade_, "Prev", (prev ? *prev : *cur).texture);
        gpu.set_texture(*fade_, "Cur", cur->texture);
        gpu.set_uniform(*fade_, "Mix", water_mix(now));
        return composite(gpu, *fade_, args, water_pic_.base, cur->texture);
    }
    if (args.w == 0 || args.h == 0 || args.w > MAX_SIDE || args.h > MAX_SIDE ||
        args.codes.size() != size_t(args.w) * args.h)
        return;
    const auto maps = cells(gpu, args.codes, args.w, args.h, args.flow, args.mode, args.token);
    if (!maps || ((args.pass_edge & 0xFF) == 0 && !water_near(args, *maps))) return;
    draw_layer(gpu, args, 1.0f);
}

void TerrainLayer::composite(shell::Gpu& gpu, shell::MaterialId m, const DrawArgs& a, shell::Size size,
                             shell::TextureId picture) {
    // gl_FragCoord counts rows from the bottom on the window and from the
    // top in a target, where pictures are held top-down.
    shell::Size screen = size;
    if (gpu.target() == 0)
        if (shell::Shell* s = shell::active()) screen = s->drawable_size();
    const float W = float(std::max<uint32_t>(screen.w, 1)), H = float(std::max<uint32_t>(screen.h, 1));
    const float sw = float(std::max<uint32_t>(ground_size_.w, 1)), sh = float(std::max<uint32_t>(ground_size_.h, 1));
    const float sx = W * ground_shift_.x / sw, sy = H * ground_shift_.y / sh;
    if (gpu.target() == 0) {
        gpu.set_uniform(m, "ScreenSize", shell::Vec2{W, -H});
        gpu.set_uniform(m, "Shift", shell::Vec2{sx, -H - sy});
    } else {
        gpu.set_uniform(m, "ScreenSize", shell::Vec2{W, H});
        gpu.set_uniform(m, "Shift", shell::Vec2{sx, sy});
    }
    gpu.set_material(m);
    gpu.draw_quad({a.dest, {}, picture, {}});
    gpu.set_material(0);
}

bool MapTextures::water_in(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    x0 = std::clamp<int64_t>(x0, 0, int64_t(w) - 1), x1 = std::clamp<int64_t>(x1, 0, int64_t(w) - 1);
    y0 = std::clamp<int64_t>(y0, 0, int64_t(h) - 1), y1 = std::clamp<int64_t>(y1, 0, int64_t(h) - 1);
    if (x1 < x0 || y1 < y0 || water_sum.size() != size_t(w + 1) * (h + 1)) return false;
    const auto at = [&](int64_t x, int64_t y) { return water_sum[size_t(y) * (w + 1) + size_t(x)]; };
    return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0) > 0;
}

std::vector<uint32_t> water_sum_of(std::span<const uint8_t> codes, uint32_t w, uint32_t h) {
    std::vector<uint32_t> sum(size_t(w + 1) * (h + 1), 0);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            sum[(y + 1) * (w + 1) + x + 1] = sum[y * (w + 1) + x + 1] + sum[(y + 1) * (w + 1) + x] -
                                             sum[y * (w + 1) + x] + (code_at(codes, y * w + x) <= 2 ? 1 : 0);
    return sum;
}

namespace {

// The cell under a map coordinate, kept within a cell of the map.
int64_t cell_of(float v, uint32_t n) {
    return std::isfinite(v) ? int64_t(std::floor(std::clamp(v, -2.0f, float(n) + 2))) : 0;
}

}  // namespace

bool TerrainLayer::water_near(const DrawArgs& a, const MapTextures& t) {
    // The cells whose squares meet the view widened by one cell on every side.
    const float vx0 = std::min(a.view[0], a.view[2]), vx1 = std::max(a.view[0], a.view[2]);
    const float vy0 = std::min(a.view[1], a.view[3]), vy1 = std::max(a.view[1], a.view[3]);
    return t.water_in(cell_of(vx0 - 0.5f, a.w), cell_of(vy0 - 0.5f, a.h), cell_of(vx1 + 1.5f, a.w),
                      cell_of(vy1 + 1.5f, a.h));
}

std::vector<std::pair<shell::Rect, shell::Rect>> TerrainLayer::overlay_parts(const DrawArgs& a, const MapTextures& maps,
                                                                             shell::Size cell_texture,
                                                                             bool edge) const {
    const float vx0 = a.view[0], vy0 = a.view[1], vw = a.view[2] - a.view[0], vh = a.view[3] - a.view[1];
    const shell::Rect whole{0, 0, float(cell_texture.w), float(cell_texture.h)};
    if (!(vw > 0) || !(vh > 0) || !std::isfinite(vw) || !std::isfinite(vh) || !std::isfinite(vx0) ||
        !std::isfinite(vy0))
        return {{a.dest, whole}};
    // Tiles of at least four cells, at most 32 of them each way.
    const float tile = std::max(4.0f, std::ceil(std::max(vw, vh) / 32));
    const int64_t nx = int64_t(std::ceil(vw / tile)), ny = int64_t(std::ceil(vh / tile));
    std::vector<std::pair<shell::Rect, shell::Rect>> out;
    for (int64_t j = 0; j < ny; ++j) {
        const float py0 = vy0 + float(j) * tile, py1 = std::min(py0 + tile, vy0 + vh);
        int64_t run = -1;
        for (int64_t i = 0; i <= nx; ++i) {
            bool shows = false;
            if (i < nx) {
                const float px0 = vx0 + float(i) * tile, px1 = std::min(px0 + tile, vx0 + vw);
                const bool outside = px0 < -0.5f || py0 < -0.5f || px1 > float(a.w) - 0.5f || py1 > float(a.h) - 0.5f;
                // A pixel reads the codes of its cell and the next ones right and down.
                shows = (edge && outside) || maps.water_in(cell_of(px0, a.w), cell_of(py0, a.h), cell_of(px1, a.w) + 1,
                                                           cell_of(py1, a.h) + 1);
            }
            if (shows && run < 0) run = i;
            if (shows || run < 0) continue;
            const float u0 = float(run) * tile / vw, u1 = std::min(float(i) * tile / vw, 1.0f);
            const float v0 = float(j) * tile / vh, v1 = std::min(float(j + 1) * tile / vh, 1.0f);
            out.push_back(
                {{a.dest.x + u0 * a.dest.w, a.dest.y + v0 * a.dest.h, (u1 - u0) * a.dest.w, (v1 - v0) * a.dest.h},
                 {u0 * whole.w, v0 * whole.h, (u1 - u0) * whole.w, (v1 - v0) * whole.h}});
            run = -1;
        }
    }
    return out;
}

void TerrainLayer::draw_layer(shell::Gpu& gpu, const DrawArgs& a, float sharp) {
    if (!prepare(gpu)) return;
    if (a.w == 0 || a.h == 0 || a.w > MAX_SIDE || a.h > MAX_SIDE || a.codes.size() != size_t(a.w) * a.h) return;
    const auto maps = cells(gpu, a.codes, a.w, a.h, a.flow, a.mode, a.token);
    if (!maps) return;
    const uint8_t pass = uint8_t(a.pass_edge >> 8);
    const bool edge = (a.pass_edge & 0xFF) != 0;
    const bool water_stage = pass == 0 || pass == 3 || pass == 4;
    const bool live = water_stage && water::live_now();
    const NatTune look = natural_look();
    std::optional<shell::MaterialId> mat;
    if (opts_.neighbours) {
        VariantInput in;
        in.pass = pass == 4 ? 3 : pass;
        in.edge_fog = edge;
        in.live_water = live;
        in.has_paths = maps->has_paths;
        in.mediump = opts_.mediump;
        in.cheap = cheap_ground(opts_);
        in.look = look;
        mat = variants_.get(gpu, variant_bytes(in), clock::DRAW_FRAME.load());
    } else {
        mat = old_;
    }
    if (!mat) return;
    // Sharp sampling wants nearest texels; a trailer recording may keep the atlas smooth.
    gpu.set_filter(atlas_tex_, trailer_linear_atlas() ? shell::Filter::Linear : shell::Filter::Nearest);
    const shell::MaterialId m = *mat;
    const shell::TextureId cell_tex = opts_.neighbours ? maps->neighbours : maps->cells;
    if (opts_.neighbours) {
        gpu.set_texture(m, "Neighbours", maps->neighbours);
        gpu.set_texture(m, "Flow", maps->flow);
        gpu.set_texture(m, "Noise", noise_tex_);
        gpu.set_texture(m, "Bank", maps->bank);
        gpu.set_texture(m, "Paths", maps->paths);
    } else {
        gpu.set_texture(m, "Cells", maps->cells);
    }
    gpu.set_texture(m, "Atlas", atlas_tex_);
    gpu.set_texture(m, "SnowByCode", snow_tex_);
    const bool holiday = holiday::on();
    gpu.set_uniform(m, "Holiday", holiday ? 1.0f : 0.0f);
    gpu.set_uniform(m, "HolidayCheap", holiday && holiday::CHEAP.slot() ? 1.0f : 0.0f);
    shell::TextureId water = atlas_tex_;
    float water_on = 0;
    if (water_stage && a.animate && !water_tex_.empty()) {
        water = water_tex_[qm::gfx::water_frame(a.clock_ms) % water_tex_.size()];
        water_on = 1;
    }
    gpu.set_texture(m, "Water", water);
    gpu.set_uniform(m, "WaterOn", water_on);
    const shell::Size ws = gpu.texture_size(water);
    const shell::Vec2 water_size{float(ws.w), float(ws.h)};
    const shell::Vec2 atlas_size{float(atlas_.texels.w), float(atlas_.texels.h)};
    gpu.set_uniform(m, "WaterSize", water_size);
    gpu.set_uniform(m, "AtlasSize", atlas_size);
    // Drawing points over cells: on a grid its own, the same for every quad.
    const float vw = a.grid ? 1 : a.view[2] - a.view[0], vh = a.grid ? 1 : a.view[3] - a.view[1];
    const float dw = a.grid ? a.grid->cell[0] : a.dest.w, dh = a.grid ? a.grid->cell[1] : a.dest.h;
    gpu.set_uniform(m, "AtlasScale",
                    shell::Vec2{sharp * dw / (a.cell_px.first * vw), sharp * dh / (a.cell_px.second * vh)});
    gpu.set_uniform(m, "WaterScale",
                    shell::Vec2{3 * sharp * dw / (vw * water_size.x), 3 * sharp * dh / (vh * water_size.y)});
    gpu.set_uniform(m, "View", shell::Vec4{a.view[0], a.view[1], a.view[2], a.view[3]});
    const PixelGrid grid = a.grid.value_or(PixelGrid{});
    gpu.set_uniform(m, "Grid", shell::Vec4{a.grid ? 1.0f : 0.0f, grid.flip_y, grid.whole[0], grid.whole[1]});
    gpu.set_uniform(m, "GridMap", grid.map);
    gpu.set_uniform(m, "MapSize", shell::Vec2{float(a.w), float(a.h)});
    gpu.set_uniform(m, "CellPx", shell::Vec2{a.cell_px.first, a.cell_px.second});
    gpu.set_uniform(m, "Tile", shell::Vec2{atlas_.tile.first, atlas_.tile.second});
    gpu.set_uniform(m, "Slot", shell::Vec2{atlas_.slot.first, atlas_.slot.second});
    const shell::Vec3 fog = edge_colour();
    gpu.set_uniform(m, "Edge", shell::Vec4{edge ? 1.0f : 0.0f, fog.x, fog.y, fog.z});
    gpu.set_uniform(m, "Ramp", shell::Vec2{5, 7});
    const double clock_s = a.animate ? std::fmod(double(a.clock_ms) / 1000.0 * (holiday ? 0.25 : 1.0), 6400.0) : 0.0;
    gpu.set_uniform(m, "Clock", float(clock_s));
    gpu.set_uniform(m, "Overlay", pass == 3 || pass == 4 ? 1.0f : 0.0f);
    gpu.set_uniform(m, "LiveWater", live && opts_.neighbours ? 1.0f : 0.0f);
    const float z = (dw / vw) / a.cell_px.first;
    float detail = 1;
    if (std::isfinite(z)) {
        const float o = std::clamp((z - 0.45f) * 4, 0.0f, 1.0f);
        detail = o * o * (3 - 2 * o);
    }
    gpu.set_uniform(m, "Detail", detail);
    // The frame's light hour; without one the glint is the one of an unlit map.
    gpu.set_uniform(m, "Glint", glint(daylight::LAST_HOUR.slot()));
    for (size_t i = 0; i < NAT_VARS; ++i) gpu.set_uniform(m, NAT_UNIFORMS[i], look.values[i]);
    gpu.set_uniform(m, "PathPx", dw / vw);
    const daylight::Rgb sky = daylight::sky_rgb();
    gpu.set_uniform(m, "Sky", shell::Vec3{sky[0], sky[1], sky[2]});
    frame_probe::terrain(a.dest.w, a.dest.h);
    gpu.set_material(m);
    if (pass == 3 || pass == 4) {
        // The overlay shows only water and the border fog; elsewhere it would discard every pixel.
        for (const auto& [dest, source] : overlay_parts(a, *maps, gpu.texture_size(cell_tex), edge))
            gpu.draw_quad({dest, source, cell_tex, {}});
    } else {
        gpu.draw_quad({a.dest, {}, cell_tex, {}});
    }
    gpu.set_material(0);
}

std::shared_ptr<MapTextures> TerrainLayer::cells(shell::Gpu& gpu, std::span<const uint8_t> codes, uint32_t w,
                                                 uint32_t h, std::span<const Flow> flow, Keying mode, uint64_t token) {
    Guard guard(busy_);
    prepare(gpu);
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || codes.size() != size_t(w) * h) return nullptr;
    const bool holiday = holiday::on();
    const CellKey& k = cell_.key;
    if (cell_.textures && k.holiday == holiday && k.mode == mode && k.w == w && k.h == h) {
        if (mode == Keying::Token && k.token == token && k.flow_len == flow.size()) return cell_.textures;
        if (mode == Keying::Content && std::equal(codes.begin(), codes.end(), k.codes.begin(), k.codes.end()) &&
            same_flow(flow, k.flow))
            return cell_.textures;
    }
    CellKey key{mode, token, w, h, flow.size(), {}, {}, holiday};
    if (mode == Keying::Content) {
        key.codes.assign(codes.begin(), codes.end());
        key.flow.assign(flow.begin(), flow.end());
    }
    if (cell_.textures) {
        drop(gpu, *cell_.textures);
        cell_.textures.reset();
        mem_probe::set_texture("terrain layers", 0);
    }
    auto bake = road_bake::bake_for_map(codes.data(), codes.size(), w, h);
    const uint32_t limit = gpu.max_texture_size();
    const uint32_t paths_w = bake ? bake->w * bake->t : 1, paths_h = bake ? bake->h * bake->t : 1;
    if (w + 2 > limit || h + 2 > limit || paths_w > limit || paths_h > limit) {
        // The per-cell drawing takes such a map; say so once.
        const bool logged = cell_.refused && cell_.refused->w == w && cell_.refused->h == h &&
                            cell_.refused->mode == mode && cell_.refused->token == token;
        if (!logged)
            diag::log("terrain: a map of " + std::to_string(w) + " x " + std::to_string(h) +
                      " cells passes the largest texture (" + std::to_string(limit) + "), drawn without the layer");
        cell_.refused = std::move(key);
        return nullptr;
    }
    auto t = std::make_shared<MapTextures>();
    t->w = w;
    t->h = h;
    const Texels c = cells_texels(codes, w, h);
    t->cells = gpu.create_texture(w, h, c.rgba, shell::Filter::Nearest);
    const auto n = neighbour_texels_in(codes, w, h, 0, 0, w + 1, h + 1);
    t->neighbours = gpu.create_texture(w + 2, h + 2, n, shell::Filter::Nearest);
    const auto bank = water::bank_distance(codes, w, h);
    const auto wide = water::wide_water(bank, w, h);
    const std::vector<float> speed = flow.size() == size_t(w) * h ? water::river_speed(codes, w, h, flow)
                                                                  : std::vector<float>();
    // River speeds need one vector a cell; otherwise all water lies still.
    const Texels f = flow_texels(codes, w, h, speed.empty() ? std::span<const Flow>() : flow, speed);
    t->flow = gpu.create_texture(w, h, f.rgba, shell::Filter::Linear);
    const Texels b = bank_texels(codes, w, h, bank, wide);
    t->bank = gpu.create_texture(w, h, b.rgba, shell::Filter::Linear);
    uint64_t paths_bytes = 4;
    if (bake) {
        std::vector<uint8_t> grey(bake->dist.size() * 4);
        for (size_t i = 0; i < bake->dist.size(); ++i) {
            grey[i * 4] = grey[i * 4 + 1] = grey[i * 4 + 2] = bake->dist[i];
            grey[i * 4 + 3] = 255;
        }
        t->paths = gpu.create_texture(paths_w, paths_h, grey, shell::Filter::Linear);
        t->has_paths = true;
        paths_bytes = grey.size();
    } else {
        const uint8_t zero[4] = {0, 0, 0, 0};
        t->paths = gpu.create_texture(1, 1, zero, shell::Filter::Linear);
    }
    const weather::Masks masks = weather::mask_texels(codes, holiday);
    t->weather = gpu.create_texture(w, h, masks.weather, shell::Filter::Nearest);
    t->lowland = gpu.create_texture(w, h, masks.lowland, shell::Filter::Nearest);
    t->weather_boxes = weather::mask_boxes(masks, w);
    t->weather_seed = weather::map_seed(w, h, codes);
    t->water_sum = water_sum_of(codes, w, h);
    t->bytes = paths_bytes + uint64_t(w + 2) * (h + 2) * 4 + uint64_t(w) * h * 20;
    mem_probe::set_texture("terrain layers", t->bytes);
    frame_probe::tex_rebuilt();
    cell_.key = std::move(key);
    cell_.textures = t;
    cell_.refused.reset();
    return t;
}

std::optional<TerrainLayer::WeatherMasks> TerrainLayer::weather_masks(shell::Gpu& gpu, std::span<const uint8_t> codes,
                                                                      uint32_t w, uint32_t h,
                                                                      std::span<const Flow> flow, Keying mode,
                                                                      uint64_t token) {
    const auto maps = cells(gpu, codes, w, h, flow, mode, token);
    if (!maps) return std::nullopt;
    return WeatherMasks{maps->weather, maps->lowland, maps->weather_boxes, maps->weather_seed};
}

bool TerrainLayer::patch_codes(shell::Gpu& gpu, std::span<const uint8_t> codes, uint32_t w, uint32_t h,
                               std::span<const std::pair<int32_t, int32_t>> changed) {
    Guard guard(busy_);
    CellKey& k = cell_.key;
    if (!cell_.textures || k.mode != Keying::Content || k.w != w || k.h != h || codes.size() != size_t(w) * h ||
        k.codes.size() != codes.size())
        return false;
    int64_t x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (const auto& [x, y] : changed) {
        if (x < 0 || y < 0 || uint32_t(x) >= w || uint32_t(y) >= h) continue;
        x0 = std::min<int64_t>(x0, x);
        y0 = std::min<int64_t>(y0, y);
        x1 = std::max<int64_t>(x1, x);
        y1 = std::max<int64_t>(y1, y);
    }
    if (x1 < 0) return true;
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) k.codes[size_t(y) * w + size_t(x)] = codes[size_t(y) * w + size_t(x)];
    const uint32_t cx0 = uint32_t(std::max<int64_t>(x0 - 1, 0)), cy0 = uint32_t(std::max<int64_t>(y0 - 1, 0));
    const uint32_t cx1 = uint32_t(std::min<int64_t>(x1 + 1, w - 1)), cy1 = uint32_t(std::min<int64_t>(y1 + 1, h - 1));
    std::vector<uint8_t> box;
    for (uint32_t y = cy0; y <= cy1; ++y)
        for (uint32_t x = cx0; x <= cx1; ++x) {
            const uint8_t px[4] = {uint8_t(code_at(codes, size_t(y) * w + x) * 17), 0, 0, 255};
            box.insert(box.end(), px, px + 4);
        }
    gpu.update_texture(cell_.textures->cells, cx0, cy0, cx1 - cx0 + 1, cy1 - cy0 + 1, box);
    const uint32_t nx0 = uint32_t(std::max<int64_t>(x0 - 1, 0)), ny0 = uint32_t(std::max<int64_t>(y0 - 1, 0));
    const uint32_t nx1 = uint32_t(std::min<int64_t>(x1 + 2, w + 1)), ny1 = uint32_t(std::min<int64_t>(y1 + 2, h + 1));
    gpu.update_texture(cell_.textures->neighbours, nx0, ny0, nx1 - nx0 + 1, ny1 - ny0 + 1,
                       neighbour_texels_in(codes, w, h, nx0, ny0, nx1, ny1));
    cell_.textures->water_sum = water_sum_of(codes, w, h);
    return true;
}

void TerrainLayer::invalidate_cells(shell::Gpu& gpu) {
    Guard guard(busy_);
    if (cell_.textures) {
        drop(gpu, *cell_.textures);
        mem_probe::set_texture("terrain layers", 0);
    }
    cell_ = {};
}

std::optional<GroundPlan> TerrainLayer::ground_target(shell::Gpu& gpu, shell::Size screen, uint64_t key, PanShift shift,
                                                      bool water_in_cache, uint32_t water_frame) {
    Guard guard(busy_);
    if (screen.w < 1 || screen.h < 1 || screen.w > 8192 || screen.h > 8192) return std::nullopt;
    GroundCache& g = ground_;
    if (!g.targets[0] || g.targets[0]->size != screen) {
        for (auto& t : g.targets)
            if (t) gpu.delete_render_target(*t);
        for (auto& t : g.targets) t = gpu.create_render_target(screen.w, screen.h, shell::Filter::Linear);
        mem_probe::set_texture("ground cache", 8ull * screen.w * screen.h);
        g.valid = false;
    }
    const Look look{cheap_ground(opts_), natural_look(), holiday::on(), holiday::on() && holiday::CHEAP.slot()};
    ground_size_ = screen;
    if (g.look != look) {
        g.look = look;
        g.valid = false;
        g.water = false;
        drop_water_pictures(gpu);
    }
    const bool shift_changed = (shift.on || g.last_shift.on) && !(shift == g.last_shift);
    const bool moved = !g.seen || g.last_key != key || shift_changed;
    // A pan within a screen of the last frame's, under the same key: the view
    // scrolls on from a jump, so the picture is drawn again where it is now
    // and the next frames shift it (else every frame would draw it whole).
    const bool steady = g.seen && g.last_key == key && shift.on && g.last_shift.on &&
                        std::abs(int64_t(shift.x) - g.last_shift.x) < int64_t(screen.w) &&
                        std::abs(int64_t(shift.y) - g.last_shift.y) < int64_t(screen.h);
    g.seen = true;
    g.last_key = key;
    g.last_shift = shift;
    GroundPlan plan;
    plan.current = *g.targets[g.current];
    if (g.valid && g.key == key) {
        if (g.shift == shift) {
            plan.kind = GroundPlan::Reuse;
            if (water_in_cache && water_frame != g.water_frame) {
                plan.kind = GroundPlan::Water;
                g.water_frame = water_frame;
            }
            return plan;
        }
        const int64_t dx = int64_t(g.shift.x) - shift.x, dy = int64_t(g.shift.y) - shift.y;
        const int64_t W = screen.w, H = screen.h;
        if (shift.on && std::abs(dx) < W && std::abs(dy) < H) {
            plan.kind = GroundPlan::Scroll;
            plan.previous = *g.targets[g.current];
            g.current ^= 1;
            plan.current = *g.targets[g.current];
            g.shift = shift;
            plan.offset = {int32_t(dx), int32_t(dy)};
            const int64_t x0 = std::clamp<int64_t>(dx, 0, W), x1 = std::clamp<int64_t>(dx + W, 0, W);
            const int64_t y0 = std::clamp<int64_t>(dy, 0, H), y1 = std::clamp<int64_t>(dy + H, 0, H);
            plan.copied = {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
            if (x0 > 0) plan.bands.push_back({0, 0, int32_t(x0), int32_t(H)});
            if (x1 < W) plan.bands.push_back({int32_t(x1), 0, int32_t(W - x1), int32_t(H)});
            if (y0 > 0) plan.bands.push_back({int32_t(x0), 0, int32_t(x1 - x0), int32_t(y0)});
            if (y1 < H) plan.bands.push_back({int32_t(x0), int32_t(y1), int32_t(x1 - x0), int32_t(H - y1)});
            if (water_in_cache && water_frame != g.water_frame) {
                plan.water = true;
                g.water_frame = water_frame;
            }
            ++GROUND_SCROLLS;
            return plan;
        }
    }
    if (moved && !steady) {
        plan.kind = GroundPlan::Moving;
        ++GROUND_MOVING;
        return plan;
    }
    plan.kind = GroundPlan::Fill;
    g.valid = true;
    g.key = key;
    g.shift = shift;
    g.water = water_in_cache;
    g.water_frame = water_frame;
    ground_shift_ = {};
    ++GROUND_FILLS;
    return plan;
}

void TerrainLayer::set_ground_shift(float x, float y) { ground_shift_ = {x, y}; }

void TerrainLayer::drop_water_pictures(shell::Gpu& gpu) {
    for (auto& t : water_pic_.targets)
        if (t) gpu.delete_render_target(*t), t.reset();
    water_pic_.valid = water_pic_.has_previous = false;
}

std::optional<shell::RenderTarget> TerrainLayer::water_picture_prepare(shell::Gpu& gpu, std::span<const uint8_t> codes,
                                                                       uint32_t w, uint32_t h,
                                                                       std::span<const Flow> flow, Keying mode,
                                                                       uint64_t token, bool animate, int64_t clock_ms,
                                                                       uint64_t key, shell::Size base) {
    WaterPictures& p = water_pic_;
    const uint32_t every = water::redraw_interval();
    const float g = water::picture_scale();
    p.on = prepare(gpu) && opts_.neighbours && water::live_now() && (every > 1 || g < 1) && fade_.has_value();
    if (!p.on) return std::nullopt;
    if (!cells(gpu, codes, w, h, flow, mode, token)) {
        p.on = false;
        return std::nullopt;
    }
    Guard guard(busy_);
    if (base.w < 1 || base.h < 1) base = ground_size_;
    const auto side = [g](uint32_t n) {
        const double v = std::round(double(g) * n);
        return uint32_t(std::isfinite(v) ? std::clamp(v, 1.0, 8192.0) : 1.0);
    };
    const shell::Size size{side(base.w), side(base.h)};
    p.base = base;
    p.scale = g;
    if (size != p.size) {
        drop_water_pictures(gpu);
        p.size = size;
    }
    uint64_t hash = mix_hash(0, key);
    hash = mix_hash(hash, uint64_t(size.w) << 32 | size.h);
    uint32_t gbits = 0;
    std::memcpy(&gbits, &g, sizeof g);
    hash = mix_hash(hash, gbits);
    hash = mix_hash(hash, cell_.textures ? cell_.textures->weather_seed : 0);
    hash = mix_hash(hash, flow.size());
    if (hash != p.hash) p.valid = false;
    p.hash = hash;
    const auto make = [&](size_t i) {
        if (!p.targets[i]) {
            p.targets[i] = gpu.create_render_target(size.w, size.h, shell::Filter::Linear);
            mem_probe::set_texture("water pictures", 8ull * size.w * size.h);
        }
    };
    if (p.valid) {
        if (++p.frames < every) return std::nullopt;
        p.current ^= 1;
        make(p.current);
        p.previous_time = p.current_time;
        p.has_previous = true;
    } else {
        make(p.current);
        p.has_previous = false;
    }
    p.current_time = animate ? double(clock_ms) / 1000.0 : 0.0;
    p.frames = 0;
    p.valid = true;
    return p.targets[p.current];
}

float TerrainLayer::water_mix(double now) const {
    const WaterPictures& p = water_pic_;
    if (!p.has_previous || !(p.previous_time < p.current_time)) return 1.0f;
    return float(std::clamp((now - p.current_time) / (p.current_time - p.previous_time), 0.0, 1.0));
}

}  // namespace ui::terrain
