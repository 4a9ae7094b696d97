#include "ui/minimap/fog_shown.hpp"

#include <algorithm>
#include <cmath>

#include "frame_probe/frame_probe.hpp"
#include "ui/minimap/shown.hpp"
#include "ui/sharp/sprites.hpp"

namespace ui::minimap {

namespace {

bool map_ok(const rules::map::TileMap& m) { return m.width > 0 && m.height > 0; }

// Textures the GPU cannot hold stay absent; the callers draw without fog pictures.
bool fits(shell::Gpu& gpu, int32_t w, int32_t h) {
    const int64_t limit = std::min<int64_t>(65535, gpu.max_texture_size());
    return w > 0 && h > 0 && w <= limit && h <= limit;
}

void replace(shell::Gpu& gpu, std::optional<chrome::Texture>& t, int32_t w, int32_t h, std::span<const uint8_t> rgba) {
    if (t && int64_t(t->w) == w && int64_t(t->h) == h) {
        gpu.update_texture(t->id, 0, 0, uint32_t(w), uint32_t(h), rgba);
    } else {
        if (t) gpu.delete_texture(t->id);
        t = chrome::Texture{gpu.create_texture(uint32_t(w), uint32_t(h), rgba, shell::Filter::Linear), uint32_t(w),
                            uint32_t(h)};
    }
    frame_probe::tex_rebuilt();
}

}  // namespace

template <class Test>
FogBox box_of(std::span<const uint8_t> bytes, int32_t w, int32_t h, Test test) {
    FogBox b;
    if (w <= 0 || h <= 0) return b;
    for (size_t i = 0; i < bytes.size() && i < size_t(w) * size_t(h); ++i) {
        if (!test(bytes[i])) continue;
        const int32_t x = int32_t(i % size_t(w)), y = int32_t(i / size_t(w));
        if (!b.found) b = {true, x, y, x + 1, y + 1};
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
    }
    return b;
}

bool FogShown::track(const rules::map::TileMap& m, const rules::fog::Fog& fog) {
    const bool resized = w != m.width || h != m.height;
    if (!resized && made_from && *made_from == fog.generation && made_enabled == fog.enabled) return false;
    w = m.width, h = m.height;
    const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    std::vector<uint8_t> next(n, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) next[size_t(y) * size_t(w) + size_t(x)] = fog.explored(x, y) ? 0 : 255;
    const bool differs = resized || next != amount;
    amount = std::move(next);
    made_from = fog.generation;
    made_enabled = fog.enabled;
    if (!differs) return false;
    rgba.assign(n * 4, 0);
    for (size_t i = 0; i < n; ++i) rgba[i * 4 + 3] = amount[i];
    // The sprites' fog reads the same amounts.
    Shown& shown = SHOWN.slot();
    shown.levels.assign(amount.begin(), amount.end());
    shown.width = w, shown.height = h;
    ++shown.version;
    return true;
}

float fog_amount_at(int32_t x, int32_t y, const rules::map::TileMap& m) {
    const FogShown& s = SHOWN_FOG.slot();
    const int32_t w = std::max(s.w, 0), h = std::max(s.h, 0);
    if (x < 0 || y < 0 || x >= w || y >= h || m.width != w || m.height != h) return 0;
    return float(s.amount[size_t(y) * size_t(w) + size_t(x)]) / 255;
}

uint8_t overlay_alpha(uint8_t fog, float extra) {
    const double a = (1 - (1 - double(fog) / 255) * (1 - double(extra))) * 255;
    return uint8_t(std::clamp(std::round(a), 0.0, 255.0));
}

std::optional<std::pair<chrome::Texture, FogBox>> fog_layer_over(const rules::map::TileMap& m,
                                                                 const rules::fog::Fog& fog,
                                                                 std::span<const float> extra) {
    if (!map_ok(m)) return std::nullopt;
    FogShown& s = SHOWN_FOG.slot();
    s.changed = s.track(m, fog) || s.changed;
    s.scratch.clear();
    std::vector<uint8_t> alpha(s.amount.size());
    for (size_t i = 0; i < s.amount.size(); ++i) {
        alpha[i] = overlay_alpha(s.amount[i], i < extra.size() ? extra[i] : 0.0f);
        s.scratch.push_back(uint32_t(alpha[i]) << 24);
    }
    s.overlay_box = box_of(std::span<const uint8_t>(alpha), s.w, s.h, [](uint8_t a) { return a != 0; });
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !fits(*gpu, s.w, s.h)) return std::nullopt;
    std::vector<uint8_t> bytes(s.scratch.size() * 4, 0);
    for (size_t i = 0; i < alpha.size(); ++i) bytes[i * 4 + 3] = alpha[i];
    replace(*gpu, s.overlay, s.w, s.h, bytes);
    return std::pair{*s.overlay, s.overlay_box};
}

std::optional<BoxLayer> fog_layer_box(const rules::map::TileMap& m, const rules::fog::Fog& fog) {
    if (!map_ok(m)) return std::nullopt;
    FogShown& s = SHOWN_FOG.slot();
    const bool changed = s.track(m, fog);
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !fits(*gpu, s.w, s.h)) return std::nullopt;
    const bool same = s.box_texture && int64_t(s.box_texture->w) == s.w && int64_t(s.box_texture->h) == s.h;
    if (!same || changed) {
        replace(*gpu, s.box_texture, s.w, s.h, s.rgba);
        s.some = box_of(std::span<const uint8_t>(s.amount), s.w, s.h, [](uint8_t a) { return a != 0; });
        s.not_full = box_of(std::span<const uint8_t>(s.amount), s.w, s.h, [](uint8_t a) { return a != 255; });
    }
    return BoxLayer{*s.box_texture, s.some, s.not_full};
}

}  // namespace ui::minimap
