#include "ui/map/minimap/fog_shown.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/base/siphash.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/base/shown_fog/shown.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::minimap {

namespace {

int32_t side(int32_t v) { return std::max(v, 0); }

bool bit_of(const std::vector<uint64_t>& b, size_t i) { return i / 64 < b.size() && ((b[i / 64] >> (i % 64)) & 1); }

// Textures the GPU cannot hold stay absent; the callers draw without fog pictures.
bool fits(shell::Gpu& gpu, int32_t w, int32_t h) {
    const int64_t limit = std::min<int64_t>(65535, gpu.max_texture_size());
    return w > 0 && h > 0 && w <= limit && h <= limit;
}

void replace(shell::Gpu& gpu, std::optional<chrome::Texture>& t, int32_t w, int32_t h, std::span<const uint8_t> rgba) {
    if (t && int64_t(t->w) == w && int64_t(t->h) == h) {
        gpu.update_texture(t->id, 0, 0, uint32_t(w), uint32_t(h), rgba);
    } else {
        if (t) textures::delete_texture(gpu, t->id);
        t = chrome::Texture{gpu.create_texture(uint32_t(w), uint32_t(h), rgba, shell::Filter::Linear), uint32_t(w),
                            uint32_t(h)};
    }
    frame_probe::tex_rebuilt();
}

// The box of the texels whose alpha passes the test; none when none does.
template <class Test>
std::optional<FogBox> box_of(std::span<const uint8_t> rgba, int32_t w, int32_t h, Test test) {
    std::optional<FogBox> b;
    const size_t n = size_t(side(w)) * size_t(side(h));
    for (size_t i = 0; i < n && i * 4 + 3 < rgba.size(); ++i) {
        if (!test(rgba[i * 4 + 3])) continue;
        const int32_t x = int32_t(i % size_t(w)), y = int32_t(i / size_t(w));
        if (!b) b = FogBox{true, x, y, x + 1, y + 1};
        b->x0 = std::min(b->x0, x), b->y0 = std::min(b->y0, y);
        b->x1 = std::max(b->x1, x + 1), b->y1 = std::max(b->y1, y + 1);
    }
    return b;
}

// The darkness of a cell from its window counts.
uint8_t rule(bool dark, int64_t dark_5x5, int64_t area_5x5, bool dark_near) {
    const double d = std::clamp((double(dark_5x5) / double(std::max<int64_t>(area_5x5, 1)) - 0.2) * 2, 0.0, 1.0);
    const uint8_t a = uint8_t(std::min(std::round(d * d * (3 - 2 * d) * 255), 255.0));
    if (dark) return a;
    return dark_near ? std::min<uint8_t>(a, 170) : 0;
}

// A grid of dark flags with its summed-area table; both rules read it.
struct DarkGrid {
    int32_t w, h;
    std::vector<uint32_t>& sums;
    template <class Dark>
    DarkGrid(int32_t w_, int32_t h_, std::vector<uint32_t>& s, Dark dark) : w(w_), h(h_), sums(s) {
        const size_t sw = size_t(w) + 1;
        sums.assign(sw * (size_t(h) + 1), 0);
        for (int32_t y = 0; y < h; ++y) {
            uint32_t row = 0;
            for (int32_t x = 0; x < w; ++x) {
                row += dark(size_t(y) * size_t(w) + size_t(x)) ? 1 : 0;
                sums[(size_t(y) + 1) * sw + size_t(x) + 1] = sums[size_t(y) * sw + size_t(x) + 1] + row;
            }
        }
    }
    // Dark cells and cells in the window (x - r .. x + r), clipped.
    std::pair<int64_t, int64_t> count(int32_t x, int32_t y, int32_t r) const {
        const int64_t x0 = std::max(x - r, 0), y0 = std::max(y - r, 0);
        const int64_t x1 = std::min(x + r + 1, w), y1 = std::min(y + r + 1, h);
        const size_t sw = size_t(w) + 1;
        auto at = [&](int64_t xx, int64_t yy) { return int64_t(sums[size_t(yy) * sw + size_t(xx)]); };
        return {at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0), (x1 - x0) * (y1 - y0)};
    }
    uint8_t darkness(int32_t x, int32_t y, bool dark) const {
        const auto [c5, a5] = count(x, y, 2);
        return rule(dark, c5, a5, dark || count(x, y, 1).first > 0);
    }
};

// Dark without a table, for the few cells of an incremental update.
template <class Dark>
uint8_t darkness_direct(int32_t w, int32_t h, int32_t x, int32_t y, Dark dark) {
    int64_t c5 = 0, a5 = 0;
    bool near = false;
    for (int32_t yy = std::max(y - 2, 0); yy <= std::min(y + 2, h - 1); ++yy)
        for (int32_t xx = std::max(x - 2, 0); xx <= std::min(x + 2, w - 1); ++xx) {
            ++a5;
            if (!dark(size_t(yy) * size_t(w) + size_t(xx))) continue;
            ++c5;
            if (std::abs(xx - x) <= 1 && std::abs(yy - y) <= 1) near = true;
        }
    return rule(dark(size_t(y) * size_t(w) + size_t(x)), c5, a5, near);
}

template <class Dark>
std::vector<uint8_t> rule_over(int32_t w, int32_t h, Dark dark) {
    std::vector<uint32_t> sums;
    const DarkGrid g(w, h, sums, dark);
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            out[i] = g.darkness(x, y, dark(i));
        }
    return out;
}

}  // namespace

uint64_t held_key(std::span<const Cell> cells) {
    if (cells.empty()) return 0;
    std::vector<uint8_t> bytes(8 + cells.size() * 8);
    const uint64_t n = cells.size();
    std::memcpy(bytes.data(), &n, 8);
    for (size_t i = 0; i < cells.size(); ++i) std::memcpy(bytes.data() + 8 + i * 8, cells[i].data(), 8);
    return base::siphash13(0, 0, bytes);
}

std::vector<uint8_t> darkness_of(int32_t w, int32_t h, const rules::fog::Fog& fog, std::span<const Cell> set) {
    w = side(w), h = side(h);
    std::vector<bool> in(size_t(w) * size_t(h), false);
    for (const Cell& c : set)
        if (c[0] >= 0 && c[1] >= 0 && c[0] < w && c[1] < h) in[size_t(c[1]) * size_t(w) + size_t(c[0])] = true;
    return rule_over(w, h,
                     [&](size_t i) { return in[i] || !fog.explored(int32_t(i % size_t(w)), int32_t(i / size_t(w))); });
}

bool FogShown::track(const rules::fog::Fog& fog, std::span<const Cell> held_back) {
    const int32_t W = side(fog.w), H = side(fog.h);
    const size_t N = size_t(W) * size_t(H);
    const uint64_t k = held_key(held_back) ^ fog.generation.value ^ (fog.enabled ? uint64_t{1} << 63 : 0);
    bool incremental = false;
    if (W == width && H == height && values.size() == N) {
        if (k == key) return false;
        incremental = true;
    } else {
        width = W, height = H;
        rgba.assign(N * 4, 0);
        values.assign(N, 0);
        alpha.assign(N, 0);
        prev_shown.clear();
    }
    const size_t words = std::max<size_t>(fog.bits.size(), (N + 63) / 64);
    held.assign(words, 0);
    for (const Cell& c : held_back)
        if (c[0] >= 0 && c[1] >= 0 && c[0] < W && c[1] < H) {
            const size_t i = size_t(c[1]) * size_t(W) + size_t(c[0]);
            held[i / 64] |= uint64_t{1} << (i % 64);
        }
    // With the fog off every cell of the grid is explored.
    shown.assign(words, 0);
    for (size_t wd = 0; wd < words; ++wd) {
        uint64_t e = ~uint64_t{0};
        if (fog.enabled) e = wd < fog.bits.size() ? fog.bits[wd] : 0;
        if (wd * 64 + 64 > N) e &= N > wd * 64 ? (uint64_t{1} << (N - wd * 64)) - 1 : 0;
        shown[wd] = e & ~held[wd];
    }
    auto dark = [&](size_t i) { return !bit_of(shown, i); };
    auto write = [&](size_t i, uint8_t a) {
        if (values[i] != float(a)) values[i] = float(a);
        if (rgba[i * 4 + 3] != a) rgba[i * 4 + 3] = a, dirty = true;
    };
    auto full = [&] {
        const DarkGrid g(W, H, sums, dark);
        scratch.resize(N);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const size_t i = size_t(y) * size_t(W) + size_t(x);
                scratch[i] = g.darkness(x, y, dark(i));
            }
        std::swap(scratch, alpha);
        for (size_t i = 0; i < N; ++i) write(i, alpha[i]);
        last_work = int64_t(N);
    };
    last_work = 0;
    if (incremental && fog.enabled && prev_valid && prev_shown.size() == shown.size()) {
        int32_t x0 = W, y0 = H, x1 = -1, y1 = -1;
        for (size_t wd = 0; wd < shown.size(); ++wd) {
            uint64_t diff = shown[wd] ^ prev_shown[wd];
            while (diff) {
                const size_t i = wd * 64 + size_t(std::countr_zero(diff));
                diff &= diff - 1;
                if (i >= N) break;
                const int32_t x = int32_t(i % size_t(W)), y = int32_t(i / size_t(W));
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        if (x1 >= 0) {
            x0 = std::max(x0 - 3, 0), y0 = std::max(y0 - 3, 0);
            x1 = std::min(x1 + 3, W - 1), y1 = std::min(y1 + 3, H - 1);
            const size_t cells = size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1);
            if (N < 4 * cells) {
                full();
            } else {
                for (int32_t y = y0; y <= y1; ++y)
                    for (int32_t x = x0; x <= x1; ++x) {
                        const size_t i = size_t(y) * size_t(W) + size_t(x);
                        const uint8_t a = darkness_direct(W, H, x, y, dark);
                        if (a != alpha[i]) alpha[i] = a, write(i, a);
                    }
                last_work = int64_t(cells);
            }
        }
    } else {
        full();
    }
    std::swap(prev_shown, shown);
    prev_valid = fog.enabled;
    key = k;
    const bool changed = dirty;
    dirty = false;
    if (changed) {
        // The sprites' fog reads the same darkness.
        shown_fog::Shown& s = shown_fog::SHOWN.slot();
        s.levels = values;
        s.width = W, s.height = H;
        ++s.version;
    }
    return changed;
}

std::optional<FogPicture> fog_picture(const rules::fog::Fog& fog, std::span<const Cell> held_back) {
    ShownFog& s = SHOWN_FOG.slot();
    const bool changed = s.tracker.track(fog, held_back);
    const int32_t W = s.tracker.width, H = s.tracker.height;
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !fits(*gpu, W, H)) return std::nullopt;
    const bool same = s.texture && int64_t(s.texture->w) == W && int64_t(s.texture->h) == H;
    if (!same || changed) {
        replace(*gpu, s.texture, W, H, s.tracker.rgba);
        s.dark_box = box_of(s.tracker.rgba, W, H, [](uint8_t a) { return a != 0; });
        s.seen_box = box_of(s.tracker.rgba, W, H, [](uint8_t a) { return a != 255; });
    }
    return FogPicture{*s.texture, s.dark_box, s.seen_box};
}

float fog_amount_at(int32_t x, int32_t y, const rules::fog::Fog& fog) {
    const FogShown& s = SHOWN_FOG.slot().tracker;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height || fog.w != s.width || fog.h != s.height) return 0;
    const size_t i = size_t(y) * size_t(s.width) + size_t(x);
    return i < s.values.size() ? s.values[i] / 255 : 0;
}

uint8_t overlay_alpha(uint8_t fog, float extra) {
    const double a = (1 - (1 - double(fog) / 255) * (1 - double(extra))) * 255;
    return uint8_t(std::clamp(std::round(a), 0.0, 255.0));
}

std::optional<std::pair<chrome::Texture, FogBox>> fog_layer_over(const rules::fog::Fog& fog,
                                                                 std::span<const float> extra,
                                                                 std::span<const Cell> held_back) {
    if (!fog.enabled || fog.w <= 0 || fog.h <= 0) return std::nullopt;
    ShownFog& s = SHOWN_FOG.slot();
    s.tracker.track(fog, held_back);
    const int32_t W = s.tracker.width, H = s.tracker.height;
    const size_t n = s.tracker.values.size();
    s.over_rgba.assign(n * 4, 0);
    for (size_t i = 0; i < n; ++i)
        s.over_rgba[i * 4 + 3] = overlay_alpha(uint8_t(s.tracker.values[i]), i < extra.size() ? extra[i] : 0.0f);
    const FogBox box = box_of(s.over_rgba, W, H, [](uint8_t a) { return a != 0; }).value_or(FogBox{});
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !fits(*gpu, W, H)) return std::nullopt;
    replace(*gpu, s.over_texture, W, H, s.over_rgba);
    return std::pair{*s.over_texture, box};
}

std::optional<BoxLayer> fog_layer_box(const rules::fog::Fog& fog, std::span<const Cell> held_back) {
    if (!fog.enabled || fog.w <= 0 || fog.h <= 0) return std::nullopt;
    auto p = fog_picture(fog, held_back);
    if (!p) return std::nullopt;
    return BoxLayer{p->texture, p->dark_box.value_or(FogBox{}), SHOWN_FOG.slot().tracker.rgba};
}

}  // namespace ui::minimap
