#include "ui/map/world_view/objects.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/frame_probe/frame_probe.hpp"
#include "core/platform/env.hpp"
#include "game/rules/rng/rng.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/living_draw.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view {

namespace {

using shell::Color;

float row_base(const Camera& c) { return c.second_layout ? 0.34375f : 0.4330127f; }

Vec2 cell_centre(const Camera& c, int32_t x, int32_t y) {
    const auto p = rules::map::center(c.second_layout ? rules::map::Grid::Square : rules::map::Grid::Hex, x, y);
    return {p.first, p.second};
}

Vec2 on_screen(const Camera& c, Vec2 p) {
    return {p.x * c.scale - c.origin.x + c.area.x, p.y * c.scale - c.origin.y + c.area.y};
}

Color rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// The four-vertex meshes of a swaying tree and of a sun-shaded picture,
// kept so a draw allocates nothing: each draw writes the vertices and the
// texture, the two triangles stay.
sharp::Mesh quad_mesh() { return {{}, {0, 1, 2, 0, 2, 3}, std::nullopt}; }
constinit local::Local<sharp::Mesh> LEAN_MESH{quad_mesh};
constinit local::Local<sharp::Mesh> FORM_MESH{quad_mesh};

const qm_art::Atlas* atlas_of(qm_art::QmArt* art) {
    if (!art) return nullptr;
    const auto& a = art->atlas();
    return a ? &*a : nullptr;
}

Vec2 anchor_of(const Decoration& o) {
    if (o.kind >= 1 && o.kind <= 8) return {16, 11};
    if (o.kind >= 9 && o.kind <= 11) return {float(o.offset), 0};
    return {0, 0};
}

// The footprint cell nearest the mean centre of the n x m cells reaching left and up from (x, y).
Vec2 nearest_cell(const Camera& c, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return {float(x), float(y)};
    Vec2 mean{};
    for (int32_t dy = 0; dy < h; ++dy)
        for (int32_t dx = 0; dx < w; ++dx) {
            const Vec2 p = cell_centre(c, x - dx, y - dy);
            mean.x += p.x, mean.y += p.y;
        }
    mean.x /= float(w * h), mean.y /= float(w * h);
    int64_t best = -1;
    Vec2 cell{float(x), float(y)};
    for (int32_t dy = h - 1; dy >= 0; --dy)
        for (int32_t dx = w - 1; dx >= 0; --dx) {
            const Vec2 p = cell_centre(c, x - dx, y - dy);
            const double d = double(p.x - mean.x) * (p.x - mean.x) + double(p.y - mean.y) * (p.y - mean.y);
            const int64_t q = std::llround(d * 1e6);
            if (best < 0 || q < best) best = q, cell = {float(x - dx), float(y - dy)};
        }
    return cell;
}

// A building's footprint reaches one row further up when it is wider than high.
int32_t foot_rows(const Location& l) { return l.size[1] < l.size[0] ? l.size[1] + 1 : l.size[1]; }

Color faded(Color c, float v) { return {c.r, c.g, c.b, c.a * v}; }

}  // namespace

PictureForm form_of(const qm_art::Slot& s) {
    PictureForm f;
    const float k = s.scale;
    f.whole_source = s.rect;
    f.whole_size = {s.rect.w * k, s.rect.h * k};
    f.trim_source = {s.rect.x + float(s.box.x), s.rect.y + float(s.box.y), float(s.box.w), float(s.box.h)};
    f.trim_offset = {float(s.box.x) * k, float(s.box.y) * k};
    f.trim_size = {float(s.box.w) * k, float(s.box.h) * k};
    return f;
}

std::optional<int> sprite_lod_divisor(float scale) {
    static const bool off = [] {
        const auto v = platform::env_text("MORVEK_SPRITE_LOD");
        return v && platform::trim(*v) == "0";
    }();
    if (off || !(scale < 12)) return std::nullopt;
    return scale < 6 ? 4 : 2;
}

int copy_for_scale(float scale) {
    const auto d = sprite_lod_divisor(scale);
    return !d ? 0 : *d == 4 ? 2 : 1;
}

float small_fade(float side) {
    const float t = std::clamp(side - 2, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::array<float, 3> corner_shade(const SunLight& sun, Vec2 v) {
    if (!sun.on) return {1, 1, 1};
    const float t = std::max(0.0f, -(sun.dir.x * v.x + sun.dir.y * v.y));
    const float k = std::clamp(std::min(t, 1.0f) * sun.strength / 0.52f, 0.0f, 1.0f);
    return {(1 - k) + 0.48f * k, (1 - k) + 0.5f * k, (1 - k) + 0.62f * k};
}

shell::Rect object_picture(const Decoration& o, qm_art::QmArt* art, const Camera& c) {
    const Vec2 cc = cell_centre(c, o.column, o.row);
    if (const auto* atlas = atlas_of(art))
        if (const auto* slot = atlas->slot(0, o.kind, o.variant)) {
            const PictureForm f = form_of(*slot);
            const float px = c.scale / 32;
            const Vec2 a = anchor_of(o);
            return {(cc.x + 0.5f) * c.scale - c.origin.x + c.area.x + (a.x - f.whole_size.x - 0.5f) * px,
                    (cc.y + row_base(c)) * c.scale - c.origin.y + c.area.y + (a.y - f.whole_size.y - 0.5f) * px,
                    f.whole_size.x * px, f.whole_size.y * px};
        }
    const Vec2 p = on_screen(c, cc);
    return {p.x - c.scale, p.y - 2 * c.scale, 2 * c.scale, 2 * c.scale};
}

Vec2 object_foot(const Decoration& o, const Camera& c) {
    if (o.kind >= 1 && o.kind <= 8 && o.variant >= 10) {
        const int32_t n = o.variant / 10;
        Vec2 sum{};
        for (int32_t dy = 0; dy < n; ++dy)
            for (int32_t dx = 0; dx < n; ++dx) {
                const Vec2 p = on_screen(c, cell_centre(c, o.column - dx, o.row - dy));
                sum.x += p.x, sum.y += p.y;
            }
        return {sum.x / float(n * n), sum.y / float(n * n)};
    }
    Vec2 p = on_screen(c, cell_centre(c, o.column, o.row));
    if (o.kind >= 9 && o.kind <= 11) p.x += float(o.offset) * c.scale / 32;
    return p;
}

Vec2 object_fog(const Decoration& o, const Camera& c) {
    const int32_t n = o.kind >= 1 && o.kind <= 8 ? o.variant / 10 : 0;
    return nearest_cell(c, o.column, o.row, n, n);
}

bool object_explored(const rules::fog::Fog& fog, const Decoration& o) {
    const int32_t n = o.kind >= 1 && o.kind <= 8 ? o.variant / 10 : 1;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            if (fog.explored_near(o.column - i, o.row - j, 2)) return true;
    return false;
}

Vec2 bridge_offset(uint8_t kind, uint8_t index) {
    static constexpr int stone[10][2] = {{2, 27}, {11, 22}, {0, 22},  {11, 22}, {11, 26},
                                         {1, 22}, {13, 23}, {18, 27}, {22, 22}, {16, 24}};
    static constexpr int wooden[10][2] = {{11, 24}, {10, 25}, {11, 24}, {10, 24}, {8, 22},
                                          {9, 27},  {9, 23},  {9, 32},  {35, 21}, {36, 34}};
    if (index > 9) return {0, 0};
    if (kind == 13) return {float(stone[index][0]), float(stone[index][1])};
    if (kind == 14) return {float(wooden[index][0]), float(wooden[index][1])};
    return {0, 0};
}

shell::Color building_colour(rules::world::LocationKind k) {
    using K = rules::world::LocationKind;
    switch (k) {
        case K::Palace: return rgb(236, 232, 224);
        case K::Town: return rgb(206, 180, 140);
        case K::Village: return rgb(190, 160, 110);
        case K::Castle:
        case K::Fort: return rgb(170, 170, 176);
        case K::Church:
        case K::Altar:
        case K::Obelisk: return rgb(236, 232, 224);
        case K::Ruins:
        case K::Camp: return rgb(110, 100, 90);
        case K::StoneBridge: return rgb(150, 145, 140);
        case K::WoodenBridge: return rgb(140, 100, 60);
        default: return rgb(206, 180, 140);
    }
}

shell::Rect building_picture(const Location& l, qm_art::QmArt* art, const Camera& c) {
    const Vec2 cc = cell_centre(c, l.anchor[0], l.anchor[1]);
    const float rp = row_base(c);
    const int32_t w = l.size[0], h = l.size[1];
    if (const auto* atlas = atlas_of(art))
        if (const auto* slot = atlas->slot(1, l.picture[0], l.picture[1])) {
            const PictureForm f = form_of(*slot);
            const float px = c.scale / 32;
            const Vec2 d = bridge_offset(l.picture[0], l.picture[1]);
            const float g = w > h ? 11 : 0;
            return {(cc.x + 0.5f) * c.scale - c.origin.x + c.area.x + (d.x - f.whole_size.x - 0.5f) * px,
                    (cc.y + rp) * c.scale - c.origin.y + c.area.y + (d.y - f.whole_size.y - g - 0.5f) * px,
                    f.whole_size.x * px, f.whole_size.y * px};
        }
    const float q = std::max(2 * rp * c.scale * float(h), 0.8f * c.scale);
    const float width = c.scale * float(w);
    return {c.scale * (cc.x - float(w - 1) * 0.5f) - c.origin.x + c.area.x - width / 2,
            (cc.y + rp) * c.scale - c.origin.y + c.area.y - 1.5f * q, width, 1.5f * q};
}

Vec2 building_fog(const Location& l, const Camera& c) {
    return nearest_cell(c, l.anchor[0], l.anchor[1], l.size[0], foot_rows(l));
}

Vec2 building_foot(const Location& l, const Camera& c) {
    const int32_t w = l.size[0], h = foot_rows(l);
    if (w <= 0 || h <= 0) return on_screen(c, cell_centre(c, l.anchor[0], l.anchor[1]));
    Vec2 sum{};
    for (int32_t dy = 0; dy < h; ++dy)
        for (int32_t dx = 0; dx < w; ++dx) {
            const Vec2 p = on_screen(c, cell_centre(c, l.anchor[0] - dx, l.anchor[1] - dy));
            sum.x += p.x, sum.y += p.y;
        }
    return {sum.x / float(w * h), sum.y / float(w * h)};
}

void draw_placeholder(const Decoration& o, const Camera& c, float vis) {
    const Vec2 cc = cell_centre(c, o.column, o.row);
    const float m = cc.x * c.scale - c.origin.x + c.area.x, b = (cc.y + row_base(c)) * c.scale - c.origin.y + c.area.y;
    const float s = c.scale;
    switch (o.kind) {
        case 5:
        case 6: {
            const float v = 1 + 0.5f * float(o.variant / 10);
            const Vec2 apex{m, b - 0.9f * s * v};
            widgets::triangle(apex, {m - 0.6f * s * v, b}, {m + 0.6f * s * v, b}, faded(rgb(120, 116, 112), vis));
            widgets::triangle(apex, {m - 0.15f * s * v, apex.y + 0.2f * s * v},
                              {m + 0.15f * s * v, apex.y + 0.2f * s * v}, faded(rgb(235, 235, 240), vis));
            return;
        }
        case 8: widgets::circle(m, b - 0.2f * s, 0.25f * s, faded(rgb(150, 150, 150), vis)); return;
        case 9:
        case 10:
            widgets::triangle({m, b - 1.1f * s}, {m - 0.35f * s, b - 0.1f * s}, {m + 0.35f * s, b - 0.1f * s},
                              faded(o.kind == 9 ? rgb(40, 100, 44) : rgb(110, 90, 50), vis));
            widgets::line(m, b, m, b - 0.15f * s, 2, faded(rgb(80, 60, 40), vis));
            return;
        case 11: widgets::circle(m, b - 0.4f * s, 0.42f * s, faded(rgb(24, 64, 30), vis)); return;
        default: {
            const float v = 1 + 0.4f * float(o.variant / 10);
            widgets::ellipse(m, b - 0.2f * s * v, 0.55f * s * v, 0.25f * s * v, faded(rgb(120, 140, 70), vis));
        }
    }
}

void draw_picture_form(const SunLight& sun, const qm_art::Atlas& atlas, const PictureForm& f, Color colour, float x,
                       float y, float px) {
    if (!sun.on) frame_probe::sprite(px * f.trim_size.x, px * f.trim_size.y);
    else frame_probe::sprite(px * f.whole_size.x, px * f.whole_size.y);
    if (!sun.on) {
        sharp::draw(atlas.texture.id, x + px * f.trim_offset.x, y + px * f.trim_offset.y, colour,
                    sharp::DrawParams::sized(px * f.trim_size.x, px * f.trim_size.y, f.trim_source));
        return;
    }
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    sharp::Mesh& mesh = FORM_MESH.slot();
    mesh.vertices.clear();
    static constexpr float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float tw = float(std::max<uint32_t>(atlas.texture.w, 1)), th = float(std::max<uint32_t>(atlas.texture.h, 1));
    for (const auto& cr : corners) {
        const auto k = corner_shade(sun, {2 * cr[0] - 1, 2 * cr[1] - 1});
        auto byte = [](float v) { return uint8_t(std::min(255.0f, std::max(0.0f, v * 255))); };
        shell::Vertex v{};
        v.position[0] = x + cr[0] * f.whole_size.x * px;
        v.position[1] = y + cr[1] * f.whole_size.y * px;
        v.texcoord[0] = (f.whole_source.x + cr[0] * f.whole_source.w) / tw;
        v.texcoord[1] = (f.whole_source.y + cr[1] * f.whole_source.h) / th;
        v.color[0] = byte(colour.r * k[0]), v.color[1] = byte(colour.g * k[1]), v.color[2] = byte(colour.b * k[2]);
        v.color[3] = byte(colour.a);
        mesh.vertices.push_back(v);
    }
    mesh.texture = atlas.texture.id;
    sharp::draw_mesh_sharp(*gpu, mesh, px, px);
}

void draw_object(const Decoration& o, qm_art::QmArt* art, const Camera& c, const ObjectLook& look, float vis) {
    const qm_art::Atlas* atlas = atlas_of(art);
    const qm_art::Slot* full = atlas ? atlas->slot(0, o.kind, o.variant) : nullptr;
    // Plain shapes carry no fog cell: tilted, they take its visibility in their colour.
    if (!full) return draw_placeholder(o, c, vis * carried_visibility());
    const shell::Rect at = object_picture(o, art, c);
    const qm_art::Slot* copy = full;
    if (const int which = copy_for_scale(c.scale); which && atlas->copies)
        if (const auto key = qm_art::key_index(0, o.kind, o.variant); key && (*atlas->copies)[*key])
            copy = which == 2 ? &(*atlas->copies)[*key]->quarter : &(*atlas->copies)[*key]->half;
    PictureForm f = form_of(*copy);
    if (look.lights) f.trim_source = f.whole_source, f.trim_offset = {}, f.trim_size = f.whole_size;
    const float px = c.scale / 32;
    const Color colour{1, 1, 1, vis};
    if (o.kind == 9) {
        shell::Gpu* gpu = sharp::gpu();
        if (!gpu) return;
        const float amp = px * rules::rng::tree_sway(look.anim_ms, int32_t(o.phase)) * look.anim_level;
        sharp::Mesh& mesh = LEAN_MESH.slot();
        mesh.vertices.clear();
        // A swaying tree is a mesh of its own, not one of the probe's sprites.
        const float w = f.whole_size.x * px, h = f.whole_size.y * px;
        const float tw = float(std::max<uint32_t>(atlas->texture.w, 1)),
                    th = float(std::max<uint32_t>(atlas->texture.h, 1));
        const shell::Rect s = f.whole_source;
        const float pos[4][2] = {{at.x + amp, at.y}, {at.x + w + amp, at.y}, {at.x + w, at.y + h}, {at.x, at.y + h}};
        const float uv[4][2] = {{s.x, s.y}, {s.x + s.w, s.y}, {s.x + s.w, s.y + s.h}, {s.x, s.y + s.h}};
        for (int i = 0; i < 4; ++i) {
            shell::Vertex v{};
            v.position[0] = pos[i][0], v.position[1] = pos[i][1];
            v.texcoord[0] = uv[i][0] / tw, v.texcoord[1] = uv[i][1] / th;
            v.color[0] = v.color[1] = v.color[2] = 255;
            v.color[3] = uint8_t(std::min(255.0f, vis * 255));
            mesh.vertices.push_back(v);
        }
        mesh.texture = atlas->texture.id;
        sharp::draw_mesh_sharp(*gpu, mesh, s.w > 0 ? w / s.w : 1, s.h > 0 ? h / s.h : 1);
        return;
    }
    draw_picture_form(look.sun, *atlas, f, colour, at.x, at.y, px);
}

void draw_building_box(const Location& l, const Camera& c, bool picked, float vis) {
    const Vec2 cc = cell_centre(c, l.anchor[0], l.anchor[1]);
    const float rp = row_base(c), s = c.scale;
    const int32_t w = std::max(l.size[0], 1), h = std::max(l.size[1], 1);
    const float width = float(w) * s;
    const float height = std::max((c.second_layout ? 0.6875f : 0.8660254f) * s * float(h), 0.8f * s);
    const float mid = c.area.x + s * (cc.x + float(w - 1) * -0.5f) - c.origin.x;
    const float bottom = (rp + cc.y) * s - c.origin.y + c.area.y;
    const shell::Rect box{mid - width / 2, bottom - height, width, height};
    // Outside the view nothing is drawn, and its letter only when it shows whole.
    const shell::Rect& v = c.area;
    if (box.x > v.x + v.w || box.x + width < v.x || box.y - height / 2 > v.y + v.h || bottom < v.y) return;
    chrome::fill(box, faded(building_colour(l.kind), vis));
    if (picked) chrome::outline(box, 2.5f, faded({1.0f, 0.82f, 0.42f, 0.9f}, vis));
    else chrome::outline(box, 1.5f, faded(rgb(70, 60, 50), vis));
    if (rules::world::is_bridge(l.kind)) return;
    const bool cleared_camp = l.kind == rules::world::LocationKind::Camp && l.cleared;
    widgets::triangle({box.x, box.y}, {box.x + width, box.y}, {mid, box.y - height / 2},
                      faded(cleared_camp ? rgb(60, 56, 50) : rgb(170, 64, 48), vis));
    const std::string_view label = rules::world::label(l.kind);
    if (label.empty()) return;
    // The first character, whole even when it takes several bytes.
    size_t n = 1;
    while (n < label.size() && (uint8_t(label[n]) & 0xC0) == 0x80) ++n;
    const float size = std::clamp(0.6f * height, 10.0f, 30.0f);
    if (box.x < v.x || box.x + width > v.x + v.w || box.y < v.y || bottom > v.y + v.h) return;
    widgets::text_centered(label.substr(0, n), {0, 0, 0, vis}, mid, bottom - 0.3f * height + 0.35f * size, size);
}

SunLight building_sun(const Camera& c) {
    const auto hour = daylight::LAST_HOUR.slot();
    if (!hour || daylight::shadow_mode() != daylight::ShadowMode::Sun) return {};
    const float a = (*hour - 6) * 2 * 3.14159265f / 24, s = std::sin(a);
    const float t = std::clamp((s + 0.05f) / 0.15f, 0.0f, 1.0f), J = t * t * (3 - 2 * t);
    if (!(J > 0)) return {};
    const float yaw = c.view ? c.view->yaw * 3.14159265f / 180 : 0;
    Vec2 d{std::cos(a + yaw), std::sin(a + yaw)};
    const float len2 = d.x * d.x + d.y * d.y;
    if (len2 < 1e-8f) return {};
    const float len = std::sqrt(len2);
    d = {d.x / len, d.y / len};
    return {true, d, (0.4f - 0.2f * std::clamp(s, 0.0f, 1.0f)) * J};
}

void draw_building(const Location& l, qm_art::QmArt* art, const Camera& c, bool picked, float vis) {
    const qm_art::Atlas* atlas = atlas_of(art);
    const qm_art::Slot* slot = atlas ? atlas->slot(1, l.picture[0], l.picture[1]) : nullptr;
    if (!slot) {
        // Only part of the box is sprite-drawn (its roof and letter are
        // not): tilted, the whole of it takes its cell's visibility in its
        // colours, and carries no fog cell.
        if (c.flat()) return draw_building_box(l, c, picked, vis);
        const float carried = carried_visibility() * vis;
        return sharp::with_fog_cell(std::nullopt, [&] { draw_building_box(l, c, picked, carried); });
    }
    const shell::Rect at = building_picture(l, art, c);
    const PictureForm f = form_of(*slot);
    const float px = c.scale / 32;
    if (picked) {
        const float w = std::max(1.5f * px, 1.0f);
        static constexpr int offsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        chrome::silhouette([&] {
            for (const auto& d : offsets)
                draw_picture_form({}, *atlas, f, {1.0f, 0.82f, 0.42f, 0.9f * vis}, at.x + w * float(d[0]),
                                  at.y + w * float(d[1]), px);
        });
    }
    if (draw_living_picture(c, art, l, *slot, at.x, at.y, px, vis)) return;
    draw_picture_form(building_sun(c), *atlas, f, {1, 1, 1, vis}, at.x, at.y, px);
}

}  // namespace ui::world_view
