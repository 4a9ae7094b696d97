#include "ui/kit/layers/terrain/texels.hpp"

#include <algorithm>
#include <cmath>

namespace ui::terrain {

namespace {

void put(std::vector<uint8_t>& out, size_t texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = out.data() + texel * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

uint8_t byte_of(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::optional<Atlas> atlas_texels(const std::array<std::optional<qm::gfx::Image>, 16>& grounds,
                                  const std::array<uint32_t, 16>& fallback) {
    const auto first =
        std::find_if(grounds.begin(), grounds.end(), [](const auto& g) { return g && g->width > 0 && g->height > 0; });
    if (first == grounds.end()) return std::nullopt;
    const uint32_t tw = (*first)->width, th = (*first)->height, sw = tw + 4, sh = th + 4;
    Atlas a;
    a.tile = {float(tw), float(th)};
    a.slot = {float(sw), float(sh)};
    a.texels.w = 4 * sw;
    a.texels.h = 4 * sh;
    a.texels.rgba.assign(size_t(a.texels.w) * a.texels.h * 4, 0);
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t ox = (k % 4) * sw, oy = (k / 4) * sh;
        const auto& g = grounds[k];
        const bool has = g && g->width > 0 && g->height > 0;
        for (uint32_t y = 0; y < sh; ++y)
            for (uint32_t x = 0; x < sw; ++x) {
                const size_t texel = size_t(oy + y) * a.texels.w + ox + x;
                if (!has) {
                    const uint32_t c = fallback[k];
                    put(a.texels.rgba, texel, uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), 255);
                    continue;
                }
                // The tile repeats two pixels into the padding on every side.
                const uint32_t px = ((x + tw - 2) % tw) % g->width, py = ((y + th - 2) % th) % g->height;
                const uint8_t* s = g->rgba.data() + (size_t(py) * g->width + px) * 4;
                put(a.texels.rgba, texel, s[0], s[1], s[2], 255);
            }
    }
    return a;
}

Texels cells_texels(std::span<const uint8_t> codes, uint32_t w, uint32_t h) {
    Texels t{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < size_t(w) * h; ++i) put(t.rgba, i, uint8_t(code_at(codes, i) * 17), 0, 0, 255);
    return t;
}

std::vector<uint8_t> neighbour_texels_in(std::span<const uint8_t> codes, uint32_t w, uint32_t h, uint32_t x0,
                                         uint32_t y0, uint32_t x1, uint32_t y1) {
    const uint32_t rw = x1 - x0 + 1, rh = y1 - y0 + 1;
    std::vector<uint8_t> out(size_t(rw) * rh * 4);
    auto code = [&](int64_t x, int64_t y) {
        x = std::clamp<int64_t>(x, 0, int64_t(w) - 1);
        y = std::clamp<int64_t>(y, 0, int64_t(h) - 1);
        return uint8_t(code_at(codes, size_t(y) * w + size_t(x)) * 17);
    };
    for (uint32_t ty = y0; ty <= y1; ++ty)
        for (uint32_t tx = x0; tx <= x1; ++tx) {
            const int64_t x = int64_t(tx) - 1, y = int64_t(ty) - 1;
            put(out, size_t(ty - y0) * rw + (tx - x0), code(x, y), code(x + 1, y), code(x, y + 1), code(x + 1, y + 1));
        }
    return out;
}

Texels flow_texels(std::span<const uint8_t> codes, uint32_t w, uint32_t h, std::span<const Flow> flow,
                   std::span<const float> speed) {
    Texels t{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    // A component that is no number counts as still water.
    auto comp = [](float v) {
        if (!std::isfinite(v)) v = 0;
        return uint8_t(std::min(std::lround(128.0f + 127.0f * std::clamp(v, -1.0f, 1.0f)), 255L));
    };
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const Flow f = i < flow.size() ? flow[i] : Flow{0, 0};
        const float s = i < speed.size() && std::isfinite(speed[i]) ? speed[i] : 0.0f;
        put(t.rgba, i, comp(f.first), comp(f.second), byte_of(std::clamp(s, 0.0f, 1.0f) * 255.0f),
            code_at(codes, i) <= 2 ? 255 : 0);
    }
    return t;
}

Texels bank_texels(std::span<const uint8_t> codes, uint32_t w, uint32_t h, std::span<const uint32_t> bank,
                   std::span<const uint8_t> wide) {
    Texels t{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const float d = float(std::min<uint32_t>(bank[i], 8));
            const bool inner = x > 0 && y > 0 && x + 1 < w && y + 1 < h;
            bool open = true;
            for (int64_t ny = int64_t(y) - 1; ny <= int64_t(y) + 1 && open; ++ny)
                for (int64_t nx = int64_t(x) - 1; nx <= int64_t(x) + 1; ++nx)
                    if (nx >= 0 && ny >= 0 && nx < int64_t(w) && ny < int64_t(h) &&
                        blocked(code_at(codes, size_t(ny) * w + size_t(nx)))) {
                        open = false;
                        break;
                    }
            put(t.rgba, i, byte_of(d / 8.0f * 255.0f), wide[i] && inner ? 255 : 0, open ? 255 : 0, 255);
        }
    return t;
}

Texels noise_texels() {
    Texels t{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            // The shader's lattice hash, in 32-bit floats.
            const float s = std::sin(127.1f * float(x) + 311.7f * float(y)) * 43758.547f;
            const uint8_t v = byte_of((s - std::floor(s)) * 255.0f);
            put(t.rgba, size_t(y) * 64 + x, v, v, v, 255);
        }
    return t;
}

Texels snow_texels() {
    static constexpr uint8_t SHARE[16] = {0, 0, 0, 0, 0, 255, 255, 255, 153, 153, 128, 0, 128, 128, 0, 0};
    Texels t{16, 1, std::vector<uint8_t>(16 * 4)};
    for (size_t i = 0; i < 16; ++i) put(t.rgba, i, SHARE[i], SHARE[i], SHARE[i], 255);
    return t;
}

}  // namespace ui::terrain
