#include "ui/kit/draw/living/living.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/platform/env.hpp"

namespace ui::living {

namespace {

constexpr uint64_t GOLDEN = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t z, bool last) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return last ? z ^ (z >> 31) : z;
}

float smoothstep01(float x) {
    const float t = std::clamp(x, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

bool parse_on(std::string_view text) { return platform::trim(text) == "1"; }

bool env_on() {
    static constinit local::Local<bool> ON{[] {
        const auto v = platform::env_text("MORVEK_LIVING");
        return v && parse_on(*v);
    }};
    return ON.slot();
}

bool cloth_look(uint32_t w, uint32_t h, std::span<const uint8_t> rgba, std::array<float, 4> r) {
    if (rgba.size() / 4 < size_t(w) * h) return false;
    auto from = [](float v) { return std::isfinite(v) ? std::floor(std::max(v, 0.0f)) : 0.0f; };
    auto to = [](float v, uint32_t n) {
        return std::isfinite(v) ? std::min(float(n), std::ceil(std::max(v, 0.0f))) : 0.0f;
    };
    const float fx0 = from(r[0]), fy0 = from(r[1]), fx1 = to(r[2], w), fy1 = to(r[3], h);
    uint64_t pixels = 0, solid = 0, cloth = 0;
    for (float y = fy0; y < fy1; ++y)
        for (float x = fx0; x < fx1; ++x) {
            const uint8_t* p = rgba.data() + 4 * (size_t(y) * w + size_t(x));
            ++pixels;
            if (p[3] < 128) continue;
            ++solid;
            const int cr = p[0], cg = p[1], cb = p[2];
            const bool blue = cb > cr + 40 && cb > cg + 20;
            const bool grey = std::max({cr, cg, cb}) - std::min({cr, cg, cb}) < 40;
            if (blue || grey) ++cloth;
        }
    return pixels > 0 && 4 * solid >= 3 * pixels && 2 * cloth >= solid;
}

float cloth_phase(uint64_t k) {
    uint64_t z = mix(k + GOLDEN, true);
    z ^= 0x5EEDull;
    z = mix(z + GOLDEN, false);
    const double u = double(z >> 40) / 16777216.0;
    return float(2 * std::numbers::pi * u);
}

std::vector<ClothPart> cloth_parts(const qm::gfx::Image& p,
                                   std::span<const std::pair<uint64_t, std::array<float, 4>>> flags) {
    std::vector<ClothPart> out;
    const float mid = float(p.width) / 2;
    for (const auto& [k, b] : flags) {
        if (!cloth_look(p, b)) continue;
        out.push_back({b[0], b[1], b[2], b[3], cloth_phase(k), std::fabs(b[2] - mid) < std::fabs(b[0] - mid)});
    }
    return out;
}

qm::gfx::Image cleared(const qm::gfx::Image& p, std::span<const ClothPart> parts) {
    qm::gfx::Image out = p;
    if (out.rgba.size() / 4 < size_t(p.width) * p.height) return out;
    for (uint32_t j = 0; j < p.height; ++j)
        for (uint32_t i = 0; i < p.width; ++i) {
            const float cx = float(i) + 0.5f, cy = float(j) + 0.5f;
            for (const ClothPart& c : parts)
                if (c.x0 <= cx && cx < c.x1 && c.y0 <= cy && cy < c.y1) {
                    out.rgba[4 * (size_t(j) * p.width + i) + 3] = 0;
                    break;
                }
        }
    return out;
}

sharp::Mesh part_mesh(const ClothPart& part, std::array<float, 4> colour, double t, std::array<float, 2> o,
                      std::array<float, 2> tex, std::array<float, 2> at, float s) {
    const float width = part.x1 - part.x0;
    const float rounded = std::isfinite(width) ? std::round(width) : 2.0f;
    const uint32_t n = uint32_t(std::clamp(rounded, 2.0f, 4096.0f));
    constexpr double TAU = 2 * std::numbers::pi;
    double w = std::fmod(t * TAU / 2.4, TAU);
    if (w < 0) w += TAU;
    const float omega = float(w);
    const float a = smoothstep01((s - 0.3f) / 0.4f);
    const float tw = tex[0] > 0 ? tex[0] : 1, th = tex[1] > 0 ? tex[1] : 1;
    uint8_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = uint8_t(std::clamp(colour[size_t(i)] * 255, 0.0f, 255.0f));
    sharp::Mesh m;
    m.vertices.reserve(2 * n + 2);
    m.indices.reserve(6 * n);
    for (uint32_t col = 0; col <= n; ++col) {
        const float f = float(col) / float(n);
        const float d = 3 * (part.flip ? 1 - f : f);
        const float shift = a * d * std::sin(part.phase + omega - d);
        const float x = at[0] + s * (part.x0 + width * f + shift);
        const float u = (o[0] + part.x0 + width * f) / tw;
        shell::Vertex top{
            {x, at[1] + s * part.y0, 0}, {u, (o[1] + part.y0) / th}, {c[0], c[1], c[2], c[3]}, {0, 0, 0, 0}};
        shell::Vertex bottom{
            {x, at[1] + s * part.y1, 0}, {u, (o[1] + part.y1) / th}, {c[0], c[1], c[2], c[3]}, {0, 0, 0, 0}};
        m.vertices.push_back(top);
        m.vertices.push_back(bottom);
    }
    for (uint32_t k = 1; k <= n; ++k) {
        const auto b = uint16_t(2 * k);
        m.indices.insert(m.indices.end(), {uint16_t(b - 2), uint16_t(b - 1), b, uint16_t(b - 1), uint16_t(b + 1), b});
    }
    return m;
}

uint8_t particle_alpha(float r) { return uint8_t(255 * smoothstep01((1 - r / 16) / 0.65f)); }

std::vector<uint8_t> particle_texels() {
    std::vector<uint8_t> out(32 * 32 * 4, 255);
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
            const float dx = float(i) + 0.5f - 16, dy = float(j) + 0.5f - 16;
            out[size_t(4 * (j * 32 + i) + 3)] = particle_alpha(std::sqrt(dx * dx + dy * dy));
        }
    return out;
}

}  // namespace ui::living
