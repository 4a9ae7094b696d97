#include "ui/kit/draw/shadow/shadow.hpp"

#include <algorithm>
#include <cmath>

namespace ui::shadow {

namespace {

uint8_t alpha_byte(float a) {
    const float v = a * 255;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint8_t(v);
}

shell::Vertex vertex(std::array<float, 2> p, float u, float v, float alpha) {
    shell::Vertex out{};
    out.position[0] = p[0];
    out.position[1] = p[1];
    out.texcoord[0] = u;
    out.texcoord[1] = v;
    out.color[0] = SHADOW_RGB[0];
    out.color[1] = SHADOW_RGB[1];
    out.color[2] = SHADOW_RGB[2];
    out.color[3] = alpha_byte(alpha);
    return out;
}

uint8_t rounded_byte(double v) { return uint8_t(std::clamp(std::round(v), 0.0, 255.0)); }

void draw_chunks(shell::Gpu& gpu, std::vector<Chunk>& chunks, shell::TextureId texture,
                 std::optional<shell::MaterialId> material) {
    const shell::MaterialId before = gpu.material();
    gpu.set_material(material.value_or(0));
    for (const Chunk& c : chunks) gpu.draw_mesh(c.vertices, c.indices, texture);
    gpu.set_material(before);
    chunks.clear();
    chunks.shrink_to_fit();
}

}  // namespace

std::array<float, 2> Projection::at(float px, float py, float f) const {
    const float lift = std::max(f - py, 0.0f) * length * scale;
    return {origin[0] + scale * px + dir[0] * lift, origin[1] + scale * f + dir[1] * lift};
}

std::optional<Mesh> Projection::card_mesh_ramp(Ramp ramp, const qm::sprites::cards::Card& card,
                                               std::array<float, 2> offset, std::array<float, 2> factors,
                                               std::array<float, 2> atlas) const {
    for (uint16_t i : card.tris)
        if (i >= card.verts.size()) return std::nullopt;
    const float f = card.foot[1], div = std::max(f, 0.001f);
    Mesh m;
    m.vertices.reserve(card.verts.size());
    for (const auto& v : card.verts) {
        const float up = std::clamp(v[1] / div, 0.0f, 1.0f);
        const float r = ramp == Ramp::A ? up : std::clamp(1 - v[1] / div, 0.0f, 1.0f);
        m.vertices.push_back(vertex(at(v[0], v[1], f), (offset[0] + v[0]) / atlas[0], (offset[1] + v[1]) / atlas[1],
                                    factors[0] * factors[1] * r));
    }
    m.indices = card.tris;
    return m;
}

std::optional<Mesh> Projection::picture_mesh_ramp_box(Ramp ramp, std::array<float, 4> box, std::array<float, 3> factors,
                                                      float height, std::array<float, 2> offset,
                                                      std::array<float, 2> atlas) const {
    const float l = std::clamp(foot, 0.0f, std::max(height, 0.0f));
    if (!(l > 0)) return std::nullopt;
    const float bottom = std::min(box[1] + box[3], l);
    if (box[1] >= bottom) return std::nullopt;
    const bool three = ramp == Ramp::A || ramp == Ramp::D;
    const float k = factors[0] * factors[1] * (three ? factors[2] : 1.0f);
    const bool to_foot = ramp == Ramp::A || ramp == Ramp::B;
    Mesh m;
    const std::array<std::array<float, 2>, 4> corners{
        {{box[0], box[1]}, {box[0] + box[2], box[1]}, {box[0] + box[2], bottom}, {box[0], bottom}}};
    for (const auto& c : corners) {
        const float r = to_foot ? c[1] / l : 1 - c[1] / l;
        m.vertices.push_back(
            vertex(at(c[0], c[1], foot), (offset[0] + c[0]) / atlas[0], (offset[1] + c[1]) / atlas[1], k * r));
    }
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

void Batch::push(const std::vector<shell::Vertex>& vertices, const std::vector<uint16_t>& indices) {
    if (vertices.empty() || indices.empty()) return;
    if (chunks_.empty() || chunks_.back().vertices.size() + vertices.size() > CHUNK_VERTICES ||
        chunks_.back().indices.size() + indices.size() > CHUNK_INDICES)
        chunks_.emplace_back();
    Chunk& c = chunks_.back();
    const auto base = uint16_t(c.vertices.size());
    c.vertices.insert(c.vertices.end(), vertices.begin(), vertices.end());
    for (uint16_t i : indices) c.indices.push_back(uint16_t(i + base));
}

void Batch::draw(shell::Gpu& gpu, shell::TextureId texture) {
    draw_chunks(gpu, chunks_, texture, sharp::built(MULTIPLY_MATERIAL, gpu, sharp::build_shadow_multiply));
}

void Batch::draw_coverage(shell::Gpu& gpu, shell::TextureId texture) {
    draw_chunks(gpu, chunks_, texture, sharp::built(COVERAGE_MATERIAL, gpu, sharp::build_shadow_coverage));
}

void draw_multiply(shell::Gpu& gpu, const Mesh& mesh, shell::TextureId texture) {
    const shell::MaterialId before = gpu.material();
    gpu.set_material(sharp::built(MULTIPLY_MATERIAL, gpu, sharp::build_shadow_multiply).value_or(0));
    gpu.draw_mesh(mesh.vertices, mesh.indices, texture);
    gpu.set_material(before);
}

std::vector<uint8_t> silhouette(const qm::gfx::Image& p) {
    const uint32_t w = p.width, h = p.height;
    const size_t n = size_t(w) * h;
    std::vector<double> v(n, 0), t(n, 0);
    for (size_t i = 0; i < n && 4 * i + 3 < p.rgba.size(); ++i) v[i] = p.rgba[4 * i + 3] >= 204 ? 1.0 : 0.0;
    constexpr double K[5] = {1 / 9.0, 2 / 9.0, 3 / 9.0, 2 / 9.0, 1 / 9.0};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            double s = 0;
            for (int d = -2; d <= 2; ++d) {
                const int64_t xx = int64_t(x) + d;
                if (xx >= 0 && xx < int64_t(w)) s += K[d + 2] * v[size_t(y) * w + size_t(xx)];
            }
            t[size_t(y) * w + x] = s;
        }
    std::vector<uint8_t> out(n);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            double s = 0;
            for (int d = -2; d <= 2; ++d) {
                const int64_t yy = int64_t(y) + d;
                if (yy >= 0 && yy < int64_t(h)) s += K[d + 2] * t[size_t(yy) * w + x];
            }
            out[size_t(y) * w + x] = rounded_byte(s * 255);
        }
    return out;
}

void blur_alpha(std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, int passes) {
    if (w == 0 || h == 0 || rgba.size() < size_t(w) * h * 4) return;
    const size_t n = size_t(w) * h;
    std::vector<float> a(n), t(n);
    for (size_t i = 0; i < n; ++i) a[i] = rgba[4 * i + 3];
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                const float l = x > 0 ? a[i - 1] : 0.0f, r = x + 1 < w ? a[i + 1] : 0.0f;
                t[i] = (l + 2 * a[i] + r) / 4;
            }
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                const float u = y > 0 ? t[i - w] : 0.0f, d = y + 1 < h ? t[i + w] : 0.0f;
                a[i] = (u + 2 * t[i] + d) / 4;
            }
    }
    for (size_t i = 0; i < n; ++i) rgba[4 * i + 3] = rounded_byte(a[i]);
}

}  // namespace ui::shadow
