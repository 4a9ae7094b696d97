#include "ui/kit/draw/chrome/surfaces.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/base/siphash.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/builders.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/kept.hpp"
#include "ui/kit/draw/chrome/scale.hpp"

namespace ui::chrome {

namespace {

constexpr const char* PAPER = "Windows/Win-paper.lit";

template <class Step>
std::optional<Texture> built(const char* name, std::array<float, 4> spec, const char* source, Step&& step) {
    return visual(name, spec, [&]() -> std::optional<Texture> {
        auto picture = cached_image(source);
        if (!picture) return std::nullopt;
        if constexpr (std::is_invocable_r_v<std::optional<qm::gfx::Image>, Step, qm::gfx::Image&>) {
            auto out = step(*picture);
            return out ? make_texture(*out) : std::nullopt;
        } else {
            step(*picture);
            return make_texture(*picture);
        }
    });
}

}  // namespace

std::optional<Texture> noise_texture() {
    auto& slot = NOISE.slot();
    if (!slot) {
        const std::vector<uint8_t> v = marble_noise(128);
        qm::gfx::Image img = qm::gfx::unset(128, 128);
        for (size_t i = 0; i < v.size(); ++i) {
            uint8_t* p = img.rgba.data() + 4 * i;
            p[0] = p[1] = p[2] = v[i];
            p[3] = 255;
        }
        slot = make_texture(img);
    }
    return slot;
}

std::optional<Texture> fade_texture() {
    auto& slot = FADE.slot();
    if (!slot) slot = make_texture(fade_gradient());
    return slot;
}

std::optional<Texture> paper_texture(bool brown) {
    const double gain = brown ? 1.057 : 1.007, power = brown ? 0.805 : 0.914;
    return built(brown ? "brown-paper" : "light-paper", {float(gain), float(power), 0, 0}, PAPER,
                 [&](qm::gfx::Image& img) { tone_curve(img, gain, power); });
}

std::optional<Texture> brown_box_texture() {
    return built("brown-box-paper", {148, 138, 156, 565}, PAPER, [](qm::gfx::Image& img) { brown_box(img); });
}

std::optional<Texture> strip_texture(int variant) {
    static const char* NAMES[] = {"card-strip", "card-strip-hero", "card-strip-named"};
    if (variant < 0 || variant > 2) return std::nullopt;
    return built(NAMES[variant], {0, 0, 0, 0}, PAPER, [&](qm::gfx::Image& img) { return card_strip(img, variant); });
}

std::optional<Texture> quest_border_texture() {
    return built("quest-border", {1.07f, 1.167f, 1, 0}, "Windows/QuestBorder.lit",
                 [](qm::gfx::Image& img) { quest_border(img); });
}

std::optional<Texture> bottom_bar_ornament() {
    return built("bottom-bar-ornament", {2, 0.904f, 0, 0}, "Windows/DownCorner.lit",
                 [](qm::gfx::Image& img) { bar_ornament(img); });
}

std::optional<Texture> steel_line_transposed() {
    return win_adjusted("SteelLine", "transposed", [](qm::gfx::Image& img) { img = transposed(img); });
}

namespace {

// A surface's picture, tint and scale; no picture where none can be made.
struct Surface {
    std::optional<Texture> texture;
    shell::Color tint;
    float scale = 1;
};

Surface surface_of(uint8_t kind, float opacity) {
    const float kk = k(), paper_scale = std::min(kk, 1.4f);
    std::optional<Texture> t;
    float scale = kk;
    shell::Color tint{1, 1, 1, opacity}, fallback{1, 1, 1, opacity};
    switch (kind) {
        case 0: t = win("Win-marble"), scale = paper_scale, fallback = {0.125f, 0.275f, 0.225f, opacity}; break;
        case 1:
            t = win_scaled("Win-red", {1024, 1024, 1024}, {-20, -40, -100}),
            fallback = {0.375f, 0.075f, 0.05f, opacity};
            break;
        case 2: t = paper_texture(false), scale = paper_scale, fallback = {1, 0.85f, 0.5625f, opacity}; break;
        case 3: t = brown_box_texture(), fallback = {0.575f, 0.3125f, 0.125f, opacity}; break;
        default:
            t = paper_texture(true), scale = paper_scale, tint = {0.37f, 0.265f, 0.02f, opacity};
            fallback = {0.5625f, 0.375f, 0.15f, opacity};
            break;
    }
    if (t) return {t, tint, scale};
    return {noise_texture(), fallback, 2};
}

}  // namespace

void surface_alpha(shell::Rect rect, uint8_t kind, float opacity) {
    const Surface s = surface_of(kind, opacity);
    if (s.texture) tile(*s.texture, rect, s.tint, s.scale);
}

bool surface_opaque(uint8_t kind) {
    const Surface s = surface_of(kind, 1);
    return s.texture && s.texture->opaque && s.tint.a >= 1;
}

namespace {
uint64_t layer_key(uint64_t kind, const Texture& t, std::initializer_list<float> more);
}  // namespace

void surface_kept(shell::Rect rect, uint8_t kind, std::span<const shell::Rect> over) {
    const Surface s = surface_of(kind, 1);
    if (!s.texture || !s.texture->opaque || s.tint.a < 1) return surface_alpha(rect, kind, 1);
    const Texture& t = *s.texture;
    kept(layer_key(kind, t, {s.tint.r, s.tint.g, s.tint.b, s.scale}), rect, over,
         [&] { tile(t, rect, s.tint, s.scale); });
}

bool paper_opaque() {
    const auto t = paper_texture(false);
    if (!t) return surface_opaque(2);
    const float s = std::min(k(), 1.4f);
    return t->opaque && float(t->w) * s >= 1 && float(t->h) * s >= 1;
}

namespace {

// Light paper from the panel's top-left, every other tile mirrored.
void paper_tiles(const Texture& t, shell::Rect r, float s) {
    const float tw = float(t.w) * s, th = float(t.h) * s;
    const float right = r.x + r.w, bottom = r.y + r.h;
    int row = 0;
    for (float top = r.y; top < bottom && top + th > top; top += th, ++row) {
        const float rh = std::min(th, bottom - top);
        int col = 0;
        for (float left = r.x; left < right && left + tw > left; left += tw, ++col) {
            const float cw = std::min(tw, right - left);
            const float sw = cw / s, sh = rh / s;
            shell::Rect src{0, 0, sw, sh};
            // Mirrored tiles start at the far edge and run back.
            if (col % 2) src.x = float(t.w), src.w = -sw;
            if (row % 2) src.y = float(t.h), src.h = -sh;
            tex_part(t, {left, top, cw, rh}, src, {1, 1, 1, 1});
        }
    }
}

// What a kept layer of the texture follows from besides its place.
uint64_t layer_key(uint64_t kind, const Texture& t, std::initializer_list<float> more) {
    std::vector<uint8_t> b;
    const auto put = [&](const auto& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + sizeof v);
    };
    put(t.id), put(t.w), put(t.h);
    for (const float f : more) put(f);
    return base::siphash13(kind, 0, b);
}

}  // namespace

void paper_panel(shell::Rect r) {
    auto t = paper_texture(false);
    if (!t) return surface_kept(r, 2, {});
    const float s = std::min(k(), 1.4f), tw = float(t->w) * s, th = float(t->h) * s;
    if (!(tw >= 1) || !(th >= 1)) return;
    if (!t->opaque) return paper_tiles(*t, r, s);
    kept(layer_key(16, *t, {s}), r, {}, [&] { paper_tiles(*t, r, s); });
}

void paper_minus(shell::Rect r, int red, int green, int blue, float px, float py) {
    auto t = win_scaled("Win-paper", {1024, 1024, 1024}, {-red, -green, -blue});
    if (!t) return surface_alpha(r, 3, 1);
    if (t->w < 1 || t->h < 1 || !(r.w > 0) || !(r.h > 0)) return;
    const float kk = k(), tw = float(t->w), th = float(t->h);
    float ax = std::fmod(px, tw), ay = std::fmod(py, th);
    if (ax < 0) ax += tw;
    if (ay < 0) ay += th;
    if (!(kk > 0)) return;
    const float right = r.x + r.w, bottom = r.y + r.h;
    for (float top = r.y, sy = ay; top < bottom; sy = 0) {
        const float h = std::min(kk * (th - sy), bottom - top);
        for (float left = r.x, sx = ax; left < right; sx = 0) {
            const float w = std::min(kk * (tw - sx), right - left);
            tex_part(*t, {left, top, w, h}, {sx, sy, w / kk, h / kk}, {1, 1, 1, 1});
            if (left + w <= left) break;  // too far out for a float to move on
            left += w;
        }
        if (top + h <= top) break;
        top += h;
    }
}

}  // namespace ui::chrome
