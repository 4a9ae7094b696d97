// How much of its target each draw call of one frame covers, from the
// batcher's kept calls: the software renderer's cost follows the pixels it
// shades, so a frame's passes are counted in whole targets. Calls are
// grouped into passes of one target and material in a row; clears and
// static geometry are not kept by the batcher and are not counted.
//
//   gpu.mark_batches();  ... the frame's drawing ...
//   const Census c = census(gpu.save_batches(), screen);
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/shell/gpu.hpp"

namespace morvek_bench {

struct Pass {
    ui::shell::RenderTargetId target = 0;
    ui::shell::MaterialId material = 0;
    uint64_t calls = 0;
    // The material's uniform names, to tell passes apart in a print.
    std::string uniforms;
    // The first call's texture and first vertex colour.
    ui::shell::TextureId texture = 0;
    std::array<uint8_t, 4> colour{};
    // Covered area over the target's whole area (overdraw counts twice).
    double targets = 0;
};

struct Census {
    std::vector<Pass> passes;
    // Covered area of every pass, in targets.
    double targets() const {
        double t = 0;
        for (const Pass& p : passes) t += p.targets;
        return t;
    }
};

namespace census_detail {

using P = std::array<double, 4>;

// Keeps the side of the polygon where d(p) >= 0.
template <class D>
std::vector<P> clip(const std::vector<P>& in, D d) {
    std::vector<P> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const P& a = in[i];
        const P& b = in[(i + 1) % in.size()];
        const double da = d(a), db = d(b);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            P m;
            for (int k = 0; k < 4; ++k) m[k] = a[k] + (b[k] - a[k]) * t;
            out.push_back(m);
        }
    }
    return out;
}

// The triangle's area inside [x0, x1] x [y0, y1] of clip space, over 4 (the
// whole clip square).
inline double covered(P a, P b, P c, double x0, double x1, double y0, double y1) {
    std::vector<P> poly{a, b, c};
    poly = clip(poly, [](const P& p) { return p[3] - 1e-6; });
    poly = clip(poly, [&](const P& p) { return p[0] - x0 * p[3]; });
    poly = clip(poly, [&](const P& p) { return x1 * p[3] - p[0]; });
    poly = clip(poly, [&](const P& p) { return p[1] - y0 * p[3]; });
    poly = clip(poly, [&](const P& p) { return y1 * p[3] - p[1]; });
    if (poly.size() < 3) return 0;
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P& p = poly[i];
        const P& q = poly[(i + 1) % poly.size()];
        area += p[0] / p[3] * (q[1] / q[3]) - q[0] / q[3] * (p[1] / p[3]);
    }
    return std::abs(area) / 2 / 4;
}

}  // namespace census_detail

// `screen` is the physical size of the screen; a scissor on another target
// is taken in pixels of a target of that size (the screen-sized caches).
inline Census census(const ui::shell::SavedBatches& batches, ui::shell::Size screen) {
    using namespace census_detail;
    Census out;
    for (const ui::shell::SavedBatch& b : batches) {
        const ui::shell::Mat4 m = b.state.projection * b.state.model;
        double x0 = -1, x1 = 1, y0 = -1, y1 = 1;
        if (b.state.scissor && screen.w && screen.h) {
            // Top-left origin on the screen, bottom-left in clip space; the
            // targets keep y down, so their clip y runs the other way.
            const auto& s = *b.state.scissor;
            x0 = std::max(x0, 2.0 * s.x / screen.w - 1);
            x1 = std::min(x1, 2.0 * (s.x + s.w) / screen.w - 1);
            const double top = 1 - 2.0 * s.y / screen.h, bottom = 1 - 2.0 * (s.y + s.h) / screen.h;
            if (b.state.target == 0) y0 = std::max(y0, bottom), y1 = std::min(y1, top);
            else y0 = std::max(y0, -top), y1 = std::min(y1, -bottom);
        }
        double area = 0;
        if (x1 > x0 && y1 > y0)
            for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
                P t[3];
                for (int k = 0; k < 3; ++k) {
                    const auto& v = b.vertices[b.indices[i + size_t(k)]];
                    const ui::shell::Vec4 c = m * ui::shell::Vec4{v.position[0], v.position[1], v.position[2], 1};
                    t[k] = {c.x, c.y, c.z, c.w};
                }
                area += covered(t[0], t[1], t[2], x0, x1, y0, y1);
            }
        if (out.passes.empty() || out.passes.back().target != b.state.target ||
            out.passes.back().material != b.state.material) {
            std::string names;
            for (const auto& u : b.uniforms) names += (names.empty() ? "" : ",") + u.first;
            Pass p{b.state.target, b.state.material, 0, names, b.state.texture, {}, 0};
            if (!b.vertices.empty()) std::copy(b.vertices[0].color, b.vertices[0].color + 4, p.colour.begin());
            out.passes.push_back(p);
        }
        out.passes.back().calls += 1;
        out.passes.back().targets += area;
    }
    return out;
}

// One line a pass that covers at least `least` of its target.
inline void print_census(const char* name, const Census& c, double least = 0.05) {
    std::fprintf(stderr, "%s: %.2f targets in %zu passes\n", name, c.targets(), c.passes.size());
    for (const Pass& p : c.passes)
        if (p.targets >= least)
            std::fprintf(stderr, "  target %u material %u (%s) texture %u colour %u,%u,%u,%u: %.2f in %llu calls\n",
                         p.target, p.material, p.uniforms.substr(0, 40).c_str(), p.texture, p.colour[0], p.colour[1],
                         p.colour[2], p.colour[3], p.targets, static_cast<unsigned long long>(p.calls));
}

}  // namespace morvek_bench
