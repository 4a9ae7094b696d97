#include "ui/screens/main_menu/layout.hpp"

#include <algorithm>
#include <cmath>

#include "core/platform/env.hpp"
#include "services/update/version.hpp"
#include "ui/kit/base/clock/clock.hpp"

namespace ui::main_menu {

namespace {
float nearest(float x) { return std::round(x); }
}  // namespace

std::optional<MenuFrame> menu_frame_override(const char* value) {
    if (!value) return std::nullopt;
    return platform::trim(value) == "cropped" ? MenuFrame::Cropped : MenuFrame::Stretched;
}

bool drawable(float w, float h, float k) {
    return std::isfinite(w) && std::isfinite(h) && std::isfinite(k) && w > 0 && h > 0 && k > 0;
}

float canvas_offset(float w, float h, float k) {
    if (h <= 720 * k || 3 * w >= 4 * h) return 0;
    return nearest((h - 720 * k) / 2);
}

std::optional<size_t> hovered_oval(const std::array<shell::Rect, 5>& ovals, shell::Vec2 p) {
    for (size_t i = 0; i < ovals.size(); ++i) {
        const shell::Rect& o = ovals[i];
        if (p.x >= o.x && p.x <= o.x + o.w && p.y >= o.y && p.y <= o.y + o.h) return i;
    }
    return std::nullopt;
}

float oval_edge(const std::array<shell::Rect, 5>& ovals, float top, float bottom) {
    float edge = 0;
    for (const shell::Rect& o : ovals)
        if (bottom > o.y && top < o.y + o.h) edge = std::max(edge, o.x + o.w);
    return edge;
}

shell::Rect castle_source(MenuFrame frame, float w, float h, float tw, float th) {
    const shell::Rect whole{0, 0, tw, th};
    if (!(w > 0 && h > 0 && tw > 0 && th > 0)) return whole;
    const float sa = w / h, pa = tw / th;
    float top_share = 0.13392857f;
    if (frame == MenuFrame::Stretched) {
        const float ratio = sa / pa;
        if (w >= h || (ratio >= 0.8f && ratio <= 1.2f)) return whole;
        top_share = 0.5f;
    }
    if (sa < pa) {
        const float cut = sa * th;
        return {nearest((tw - cut) / 2), 0, nearest(cut), th};
    }
    const float cut = tw / sa;
    return {0, nearest((th - cut) * top_share), tw, nearest(cut)};
}

PlateFlames plate_flames(int64_t ms) {
    const uint64_t t = uint64_t(std::max<int64_t>(ms, 0));
    PlateFlames p;
    p.frame = uint32_t((t / 100) % 16);
    p.next = (p.frame + 1) % 16;
    const uint32_t f = uint32_t(((t % 100) * 5243) / 4096);
    const float a = float(128 - f) / 255, b = float(f) / 255;
    p.alpha = a + a * (1 - a);
    p.next_alpha = b + b * (1 - b);
    return p;
}

shell::Rect plate_flame_source(uint32_t frame) { return {float(frame / 4) * 128, float(frame % 4) * 128, 128, 128}; }

TitleFlames title_flames(double seconds) {
    double p = std::fmod(seconds * 10, 9.0);
    if (!std::isfinite(p)) p = 0;
    if (p < 0) p += 9;
    TitleFlames f;
    f.frame = std::min(uint32_t(std::floor(p)), 8u);
    f.next = (f.frame + 1) % 9;
    const float fade = float(p - std::floor(p));
    f.alpha = 0.85f * (1 - fade);
    f.next_alpha = fade > 0 ? 0.85f * fade : 0;
    return f;
}

float loader_dot_alpha(int j, double seconds) {
    double p = std::fmod(seconds * 6, 8.0);
    if (!std::isfinite(p)) p = 0;
    // Euclidean: a negative remainder would lift alpha above 1.
    double d = std::fmod(double(j) - p, 8.0);
    if (d < 0) d += 8;
    return float(1 - d * 0.8 / 8);
}

// Scripted shots and fixed-clock runs show one version whatever the build,
// so their pictures outlive a release.
std::string version_label() { return clock::is_fixed() ? "v0.0.0" : "v" + std::string(update::built_version()); }

std::optional<ServerMark> server_mark_of(uint8_t status) {
    switch (status) {
        case 0: return ServerMark{"Server: online", {0.42f, 0.86f, 0.45f, 1}};
        case 1: return ServerMark{"Server: no link", {0.66f, 0.66f, 0.66f, 1}};
        case 2: return ServerMark{"Server: off", {0.66f, 0.66f, 0.66f, 1}};
        default: return std::nullopt;
    }
}

float corner_allowance(float screen_h, float radius, float y, float h) {
    const float d = std::max(screen_h - (y + 0.25f * h), 0.0f);
    if (radius <= 0 || radius <= d) return 0;
    return radius - std::sqrt(std::max(radius * radius - (radius - d) * (radius - d), 0.0f));
}

}  // namespace ui::main_menu
