#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"

#include <algorithm>
#include <cmath>

#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/base/shown_fog/shown.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::sprite_fog {

uint16_t encode(float h, float l) {
    const double f = 1 - (1 - double(h)) * (1 - double(l));
    // A fog amount that is no number hides the cell rather than reaching the cast.
    const double v = std::isnan(f) ? 0.0 : std::clamp(1 - f, 0.0, 1.0);
    const double t = std::clamp((v - 0.15) / 0.7, 0.0, 1.0);
    const double s = t * t * (3 - 2 * t);
    return uint16_t(std::min(std::round(s * 65535.0), 65535.0));
}

std::vector<uint8_t> texels(std::span<const uint16_t> cells) {
    std::vector<uint8_t> out(cells.size() * 4);
    for (size_t i = 0; i < cells.size(); ++i) {
        out[i * 4] = uint8_t(cells[i] >> 8);
        out[i * 4 + 1] = uint8_t(cells[i] & 0xFF);
        out[i * 4 + 2] = 0;
        out[i * 4 + 3] = 255;
    }
    return out;
}

shell::TextureId make_texture(shell::Gpu& gpu, uint32_t w, uint32_t h, std::span<const uint8_t> bytes) {
    return gpu.create_texture(w, h, bytes, shell::Filter::Nearest, shell::Wrap::Clamp);
}

namespace {
// A texture of another GPU is no texture here.
void forget_other_gpu(State& s, shell::Gpu& gpu) {
    if (s.gpu == gpu.instance()) return;
    s.gpu = gpu.instance();
    s.texture.reset();
    s.texture_size = {};
    s.encoded.reset();
    s.encoded_valid = false;
}
}  // namespace

shell::TextureId texture(shell::Gpu& gpu) {
    State& s = STATE.slot();
    forget_other_gpu(s, gpu);
    if (!s.texture) {
        const uint8_t full[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        s.texture = make_texture(gpu, 1, 1, full);
        s.texture_size = {1, 1};
    }
    return *s.texture;
}

void State::sync(shell::Gpu& gpu, int32_t width, int32_t height, bool enabled, uint64_t key, bool force,
                 const std::function<float(int32_t, int32_t)>& fog) {
    forget_other_gpu(*this, gpu);
    if (!enabled || width < 1 || height < 1) {
        encoded.reset();
        encoded_valid = false;
        return;
    }
    const size_t n = size_t(width) * size_t(height);
    if (force || !values_present || values_key != key || values_width != width || values_height != height) {
        values.resize(n);
        for (size_t i = 0; i < n; ++i) values[i] = fog(int32_t(i % size_t(width)), int32_t(i / size_t(width)));
        values_key = key;
        values_width = width;
        values_height = height;
        values_present = true;
        encoded_valid = false;
    }
    const shown_fog::Shown& shown = shown_fog::SHOWN.slot();
    if (encoded_valid && shown_version == shown.version && encoded && encoded->width == width &&
        encoded->height == height)
        return;

    Encoded fresh{std::vector<uint16_t>(n), width, height};
    const bool shown_fits = shown.width == width && shown.height == height;
    for (size_t i = 0; i < n; ++i) {
        const float h = shown_fits && i < shown.levels.size() ? shown.levels[i] / 255.0f : 0.0f;
        const float l = i < values.size() ? values[i] : 0.0f;
        fresh.cells[i] = encode(h, l);
    }
    const bool changed = !encoded || encoded->width != width || encoded->height != height ||
                         encoded->cells != fresh.cells || !texture;
    if (changed) {
        ++UPLOADS.slot();
        const std::vector<uint8_t> bytes = texels(fresh.cells);
        if (!texture || texture_size != shell::Size{uint32_t(width), uint32_t(height)}) {
            if (texture) textures::delete_texture(gpu, *texture);
            texture = make_texture(gpu, uint32_t(width), uint32_t(height), bytes);
            texture_size = {uint32_t(width), uint32_t(height)};
        } else {
            gpu.update_texture(*texture, 0, 0, uint32_t(width), uint32_t(height), bytes);
        }
        frame_probe::tex_rebuilt();
    }
    encoded = std::move(fresh);
    encoded_valid = true;
    shown_version = shown.version;
}

std::optional<Table> State::table() const {
    if (!encoded) return std::nullopt;
    return Table{encoded->cells, encoded->width, encoded->height};
}

std::optional<shell::Vec2> Table::at(int32_t x, int32_t y, bool extend_edge) const {
    if (width < 1 || height < 1) return std::nullopt;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        if (!extend_edge) return std::nullopt;
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
    }
    if (cells[size_t(y) * size_t(width) + size_t(x)] == 0) return std::nullopt;
    return shell::Vec2{(float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height)};
}

float Table::visibility(shell::Vec2 fog_cell) const {
    if (!(fog_cell.x > 0)) return 1;
    const double fx = std::floor(double(fog_cell.x) * width), fy = std::floor(double(fog_cell.y) * height);
    if (!(fx >= 0 && fy >= 0 && fx < width && fy < height)) return 0;
    const uint16_t v = cells[size_t(fy) * size_t(width) + size_t(fx)];
    return std::floor(float(v) / 65535.0f * 255.0f) / 255.0f;
}

}  // namespace ui::sprite_fog
