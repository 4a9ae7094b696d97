#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/kit/draw/effects/material.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/shell/mat3_inverse.hpp"

namespace ui::weather {

namespace {

constinit local::Local<effects::MaterialSlot> MATERIAL{[] { return effects::MaterialSlot(); }};
// The passes with some parts left out, by their parts.
template <size_t... I>
constexpr std::array<local::Local<effects::MaterialSlot>, sizeof...(I)> slots(std::index_sequence<I...>) {
    return {((void)I, local::Local<effects::MaterialSlot>{[] { return effects::MaterialSlot(); }})...};
}
constinit std::array<local::Local<effects::MaterialSlot>, ALL_PARTS> PARTS =
    slots(std::make_index_sequence<ALL_PARTS>());

// A clear texel: no fog picture means all explored.
struct Clear {
    uint64_t gpu = 0;
    shell::TextureId id = 0;
};
constinit local::Local<Clear> CLEAR{[] { return Clear(); }};

shell::TextureId clear_texture(shell::Gpu& g) {
    Clear& c = CLEAR.slot();
    if (c.gpu != g.instance() || !c.id) {
        const uint8_t px[4] = {0, 0, 0, 0};
        c = {g.instance(), g.create_texture(1, 1, px, shell::Filter::Nearest)};
    }
    return c.id;
}

}  // namespace

shell::MaterialDesc material_desc(bool every_cell, uint8_t parts) {
    shell::MaterialDesc d;
    d.name = "weather";
    d.vertex = std::string(vertex_text());
    d.fragment = fragment_text(every_cell, parts);
    using T = shell::UniformType;
    d.uniforms = {{"MapSize", T::Vec2}, {"HomRow0", T::Vec3},     {"HomRow1", T::Vec3},       {"HomRow2", T::Vec3},
                  {"Snow", T::Float},   {"SwampLevel", T::Float}, {"LowlandLevel", T::Float}, {"Heat", T::Float},
                  {"Ash", T::Float},    {"Phase", T::Float},      {"Tint", T::Vec3},          {"Layers", T::Float},
                  {"Sun", T::Float},    {"Zoom", T::Float},       {"RowHeight", T::Float},    {"Menu", T::Float}};
    d.textures = {"Weather", "LowlandMask", "Fog"};
    return d;
}

namespace {

local::Local<effects::MaterialSlot>& slot_of(uint8_t parts) { return parts < ALL_PARTS ? PARTS[parts] : MATERIAL; }

std::optional<shell::MaterialId> load(shell::Gpu& g, uint8_t parts = ALL_PARTS) {
    return effects::material(slot_of(parts), g, material_desc(false, parts), "weather: the shader does not compile: ");
}

// The pass of `parts` if built, or built now while `may_build` holds: a
// draw builds at most one pass, so a first frame does not compile them all.
std::optional<shell::MaterialId> ready(shell::Gpu& g, uint8_t parts, bool& may_build) {
    const effects::MaterialSlot& s = slot_of(parts).slot();
    if (!(s.tried && s.gpu == g.instance())) {
        if (!may_build) return std::nullopt;
        may_build = false;
    }
    return load(g, parts);
}

}  // namespace

shell::IRect scissor_rect(const shell::Rect& area, std::array<float, 2> px) {
    const shell::Rect a{area.x * px[0], area.y * px[1], area.w * px[0], area.h * px[1]};
    return {int32_t(std::floor(a.x)), int32_t(std::floor(a.y)), int32_t(std::ceil(a.x + a.w) - std::floor(a.x)),
            int32_t(std::ceil(a.y + a.h) - std::floor(a.y))};
}

std::optional<std::optional<shell::Rect>> screen_box(const std::array<float, 9>& hom, float row_height, const Box& r,
                                                     const shell::Rect& s) {
    const auto inv = shell::mat3_inverse(hom);
    if (!inv) return std::optional<shell::Rect>();
    double lo_x = INFINITY, lo_y = INFINITY, hi_x = -INFINITY, hi_y = -INFINITY;
    int sign = 0;
    for (int k = 0; k < 4; ++k) {
        const double gx = (k & 1 ? r.x1 : r.x0) - 0.5, gy = ((k & 2 ? r.y1 : r.y0) - 0.5) * row_height;
        const auto& m = *inv;
        const double x = m[0] * gx + m[1] * gy + m[2], y = m[3] * gx + m[4] * gy + m[5],
                     w = m[6] * gx + m[7] * gy + m[8];
        if (std::fabs(w) <= 1e-9) return std::optional<shell::Rect>();
        const int sg = w > 0 ? 1 : -1;
        if (sign && sg != sign) return std::optional<shell::Rect>();
        sign = sg;
        lo_x = std::min(lo_x, x / w), hi_x = std::max(hi_x, x / w);
        lo_y = std::min(lo_y, y / w), hi_y = std::max(hi_y, y / w);
    }
    const double x0 = std::max(lo_x - 1, double(s.x)), y0 = std::max(lo_y - 1, double(s.y));
    const double x1 = std::min(hi_x + 1, double(s.x + s.w)), y1 = std::min(hi_y + 1, double(s.y + s.h));
    if (!(x1 > x0) || !(y1 > y0)) return std::nullopt;
    return std::optional<shell::Rect>(shell::Rect{float(x0), float(y0), float(x1 - x0), float(y1 - y0)});
}

namespace {

// The boxes of the kinds that show, by kind: snow, swamp, lowland, heat,
// ash; none for a kind at no strength or without land.
std::array<std::optional<Box>, 5> shown_boxes(const Draw& d) {
    const std::array<float, 5> lv{d.levels.v[SNOW], d.levels.v[SWAMP], d.levels.v[LOWLAND], d.levels.v[HEAT],
                                  d.levels.v[ASH]};
    // Which box each kind takes.
    const std::array<size_t, 5> box_of{0, 1, 4, 2, 3};
    std::array<std::optional<Box>, 5> out;
    for (size_t k = 0; k < 5; ++k)
        if (const auto& b = d.boxes[box_of[k]]; lv[k] > 0.01f && b && !b->empty()) out[k] = *b;
    return out;
}

}  // namespace

std::optional<std::optional<shell::Rect>> scissor_of(const Draw& d) {
    std::optional<Box> u;
    for (const auto& b : shown_boxes(d)) {
        if (!b) continue;
        if (!u) u = *b;
        u->x0 = std::min(u->x0, b->x0), u->y0 = std::min(u->y0, b->y0);
        u->x1 = std::max(u->x1, b->x1), u->y1 = std::max(u->y1, b->y1);
    }
    if (!u) return std::nullopt;
    const int32_t W = int32_t(d.map_size[0]), H = int32_t(d.map_size[1]);
    Box r{std::max({u->x0 - 2, d.visible.x0 - 2, 0}), std::max({u->y0 - 2, d.visible.y0 - 2, 0}),
          std::min({u->x1 + 2, d.visible.x1 + 2, W}), std::min({u->y1 + 2, d.visible.y1 + 2, H})};
    if (r.empty() || d.visible.empty()) return std::nullopt;
    return screen_box(d.hom, d.row_height, r, d.screen);
}

namespace {

std::optional<shell::IRect> overlap(const shell::IRect& a, const std::optional<shell::IRect>& b) {
    if (!b) return a;
    const int32_t x0 = std::max(a.x, b->x), y0 = std::max(a.y, b->y);
    const int32_t x1 = std::min(a.x + a.w, b->x + b->w), y1 = std::min(a.y + a.h, b->y + b->h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return shell::IRect{x0, y0, x1 - x0, y1 - y0};
}

void uniforms(shell::Gpu& g, const Draw& d, shell::MaterialId material);

// A piece of the screen (target pixels) and the parts drawn there.
struct Piece {
    shell::IRect rect;
    uint8_t parts = 0;
};

// The pieces a cut draw is drawn in under a scissor (none: the screen),
// each with the parts of the kinds that can show there; none when it is
// drawn in one (under a model matrix, as the menu's, in parts, or when the
// cells' corners cannot be mapped).
std::optional<std::vector<Piece>> pieces_of(const Draw& d, const std::optional<shell::IRect>& scissor) {
    const auto area = scissor_of(d);
    if (!area || !*area || !d.cut || d.menu || !d.parts.empty()) return std::nullopt;
    const auto whole = overlap(scissor_rect(**area, d.pixels), scissor);
    if (!whole) return std::vector<Piece>{};
    // Each kind's box and the parts it needs: its cells and one more a side,
    // as far as the bilinear masks reach, on the screen.
    const auto boxes = shown_boxes(d);
    const std::array<uint8_t, 5> needs{PART_SNOW, PART_RAIN, PART_RAIN, PART_HEAT, PART_ASH};
    std::vector<std::pair<shell::IRect, uint8_t>> kinds;
    std::vector<int32_t> xs{whole->x, whole->x + whole->w}, ys{whole->y, whole->y + whole->h};
    const int32_t W = int32_t(d.map_size[0]), H = int32_t(d.map_size[1]);
    for (size_t k = 0; k < 5; ++k) {
        const auto& b = boxes[k];
        if (!b) continue;
        const Box r{std::max(b->x0 - 1, 0), std::max(b->y0 - 1, 0), std::min(b->x1 + 1, W), std::min(b->y1 + 1, H)};
        const auto on = screen_box(d.hom, d.row_height, r, d.screen);
        if (!on) continue;
        if (!*on) return std::nullopt;
        const auto px = overlap(scissor_rect(**on, d.pixels), *whole);
        if (!px) continue;
        kinds.push_back({*px, needs[k]});
        xs.push_back(px->x), xs.push_back(px->x + px->w), ys.push_back(px->y), ys.push_back(px->y + px->h);
    }
    std::sort(xs.begin(), xs.end()), xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end()), ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // The grid the kinds' edges make, each cell with the parts of the kinds
    // over it, run together along a row where the parts are the same. Where
    // no kind shows the pass draws nothing (alpha 0): no piece.
    std::vector<Piece> out;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        std::optional<Piece> run;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            uint8_t parts = 0;
            for (const auto& [r, p] : kinds)
                if (r.x <= xs[i] && xs[i + 1] <= r.x + r.w && r.y <= ys[j] && ys[j + 1] <= r.y + r.h) parts |= p;
            if (run && run->parts == parts && run->rect.x + run->rect.w == xs[i]) {
                run->rect.w = xs[i + 1] - run->rect.x;
                continue;
            }
            if (run && run->parts) out.push_back(*run);
            run = Piece{{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, parts};
        }
        if (run && run->parts) out.push_back(*run);
    }
    return out;
}

}  // namespace

void draw(shell::Gpu& g, const Draw& d) {
    if (!scissor_of(d)) return;
    const auto before_scissor = g.scissor();
    const auto pieces = pieces_of(d, before_scissor);
    if (!pieces) {
        if (const auto m = load(g)) draw_with(g, d, *m);
        return;
    }
    bool may_build = true;
    const auto whole = ready(g, ALL_PARTS, may_build);
    const shell::MaterialId before = g.material();
    for (const Piece& p : *pieces) {
        // Until its own pass is built a piece takes the whole one: the same bytes.
        auto m = ready(g, p.parts, may_build);
        if (!m) m = whole;
        if (!m) continue;
        g.set_scissor(p.rect);
        g.set_material(*m);
        uniforms(g, d, *m);
        g.draw_quad({d.screen, {}, 0, {1, 1, 1, 1}});
    }
    g.set_material(before);
    g.set_scissor(before_scissor);
}

void draw_with(shell::Gpu& g, const Draw& d, shell::MaterialId material) {
    const auto area = scissor_of(d);
    if (!area) return;
    const auto before_scissor = g.scissor();
    if (const auto& a = *area; a && d.cut) g.set_scissor(scissor_rect(*a, d.pixels));
    const shell::MaterialId before = g.material();
    g.set_material(material);
    uniforms(g, d, material);
    if (d.parts.empty()) g.draw_quad({d.screen, {}, 0, {1, 1, 1, 1}});
    for (const shell::Rect& r : d.parts) g.draw_quad({r, {}, 0, {1, 1, 1, 1}});
    g.set_material(before);
    g.set_scissor(before_scissor);
}

namespace {

void uniforms(shell::Gpu& g, const Draw& d, shell::MaterialId material) {
    g.set_uniform(material, "MapSize", shell::Vec2{d.map_size[0], d.map_size[1]});
    g.set_uniform(material, "HomRow0", shell::Vec3{d.hom[0], d.hom[1], d.hom[2]});
    g.set_uniform(material, "HomRow1", shell::Vec3{d.hom[3], d.hom[4], d.hom[5]});
    g.set_uniform(material, "HomRow2", shell::Vec3{d.hom[6], d.hom[7], d.hom[8]});
    g.set_uniform(material, "Snow", d.levels.v[SNOW]);
    g.set_uniform(material, "SwampLevel", d.levels.v[SWAMP]);
    g.set_uniform(material, "LowlandLevel", d.levels.v[LOWLAND]);
    g.set_uniform(material, "Heat", d.levels.v[HEAT]);
    g.set_uniform(material, "Ash", d.levels.v[ASH]);
    g.set_uniform(material, "Phase", d.phase);
    g.set_uniform(material, "Tint", shell::Vec3{d.tint[0], d.tint[1], d.tint[2]});
    g.set_uniform(material, "Layers", d.layers);
    g.set_uniform(material, "Sun", d.sun);
    // The flakes' reach assumes a zoom of at most 2.
    g.set_uniform(material, "Zoom", std::clamp(std::isfinite(d.zoom) ? d.zoom : 1.0f, 0.0f, 2.0f));
    g.set_uniform(material, "RowHeight", d.row_height);
    g.set_uniform(material, "Menu", d.menu ? 1.0f : 0.0f);
    g.set_texture(material, "Weather", d.weather);
    g.set_texture(material, "LowlandMask", d.lowland);
    g.set_texture(material, "Fog", d.fog ? *d.fog : clear_texture(g));
}

}  // namespace

}  // namespace ui::weather
