#include "ui/screens/editor/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "authoring/editor/doc.hpp"
#include "authoring/editor/palette.hpp"
#include "authoring/editor/tools.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/world/map_fields.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/shell/shell.hpp"

namespace ui::editor::canvas {

namespace {

using ::editor::geometry::CellRect;
using ::editor::geometry::Footprint;
using shell::Color;
using shell::Rect;

constexpr std::array<std::array<uint8_t, 3>, 16> GROUND{{
    {120, 170, 200},
    {60, 110, 180},
    {28, 60, 130},
    {190, 70, 30},
    {176, 150, 104},
    {96, 146, 64},
    {112, 160, 70},
    {176, 170, 100},
    {86, 112, 80},
    {52, 70, 52},
    {222, 204, 140},
    {160, 116, 80},
    {140, 132, 122},
    {92, 66, 54},
    {230, 234, 240},
    {250, 250, 255},
}};

constexpr std::array<std::array<int8_t, 2>, 10> BRIDGE_13{
    {{2, 27}, {11, 22}, {0, 22}, {11, 22}, {11, 26}, {1, 22}, {13, 23}, {18, 27}, {22, 22}, {16, 24}}};
constexpr std::array<std::array<int8_t, 2>, 10> BRIDGE_14{
    {{11, 24}, {10, 25}, {11, 24}, {10, 24}, {8, 22}, {9, 27}, {9, 23}, {9, 32}, {35, 21}, {36, 34}}};

constexpr Color GOLDEN = look::ACCENT;
constexpr Color FRAME = look::OUTLINE;

// The band of cells whose things are drawn: tall pictures reach up into view.
CellRect band_of(const CellRect& v) { return {v.x0 - 10, v.y0, v.x1 + 10, v.y1 + 12}; }

bool is_bridge(uint8_t picture_type) { return picture_type == 13 || picture_type == 14; }

std::string first_char(std::string_view s) {
    if (s.empty()) return {};
    size_t n = 1;
    while (n < s.size() && (uint8_t(s[n]) & 0xC0) == 0x80) ++n;
    return std::string(s.substr(0, n));
}

const char* figure_sheet_name(uint8_t model) {
    switch (model) {
        case 1: return "Hero-Knight";
        case 2: return "Hero-Mage";
        case 3: return "Hero-Ranger";
        case 5: return "Rogue";
        case 6: return "Peasant";
        case 10: return "Necromant";
        case 11: return "Ghost";
        case 12: return "Zombie";
        default: return "Knight";
    }
}

const qm_art::Atlas* atlas_of(qm_art::QmArt* art) {
    if (!art) return nullptr;
    const auto& a = art->atlas();
    return a ? &*a : nullptr;
}

void rect_lines(float x0, float y0, float x1, float y1, Color c, float w) {
    widgets::line(x0, y0, x1, y0, w, c);
    widgets::line(x1, y0, x1, y1, w, c);
    widgets::line(x1, y1, x0, y1, w, c);
    widgets::line(x0, y1, x0, y0, w, c);
}

void cell_outline(const Cam& cam, int32_t x, int32_t y, Color c, float w) { outline(cam, {x, y, x, y}, c, w); }

void footprint_outline(const Cam& cam, const Footprint& f, Color c, float w, std::optional<Color> top, float top_w) {
    outline(cam, f.cells, c, w);
    if (f.top_row && top) outline(cam, *f.top_row, *top, top_w);
}

void patrol_ring(const Cam& cam, float x, float y, float r, float width, Color c) {
    widgets::ring(x, y, r * CELL_W * cam.zoom, r * CELL_H * cam.zoom, 48, width, c);
}

// The ground of the visible cells, texture by texture, without the layer.
void cell_ground(const qm::qmm::Scenario& s, qm_art::QmArt* art, const Cam& cam, const CellRect& v) {
    const uint32_t w = s.header.width;
    std::array<bool, 16> present{};
    for (int32_t y = v.y0; y <= v.y1; ++y)
        for (int32_t x = v.x0; x <= v.x1; ++x) present[s.terrain[size_t(y) * w + size_t(x)] & 15] = true;
    for (uint8_t code = 0; code < 16; ++code) {
        if (!present[code]) continue;
        const std::optional<chrome::Texture> tex = art ? art->terrain(code) : std::nullopt;
        for (int32_t y = v.y0; y <= v.y1; ++y)
            for (int32_t x = v.x0; x <= v.x1; ++x) {
                if ((s.terrain[size_t(y) * w + size_t(x)] & 15) != code) continue;
                const float x0 = cam.sx(float(x)), y0 = cam.sy(float(y));
                const float x1 = cam.sx(float(x + 1)), y1 = cam.sy(float(y + 1));
                if (tex) {
                    world_view::draw_wrapped(*tex, {x0, y0, x1 - x0, y1 - y0}, float(x) * CELL_W, float(y) * CELL_H,
                                             CELL_W, CELL_H);
                } else {
                    chrome::fill({x0 - 0.25f, y0 - 0.25f, x1 - x0 + 0.5f, y1 - y0 + 0.5f}, rgb(ground_colour(code)));
                }
            }
    }
}

void draw_ground(const ::editor::doc::EditorDoc& doc, qm_art::QmArt* art, const Cam& cam,
                 const std::optional<chrome::Texture>& overview, const CellRect& v) {
    const auto& s = doc.scenario();
    const float w = float(s.header.width), h = float(s.header.height);
    terrain::TerrainLayer* layer = nullptr;
    if (art && cam.zoom >= 0.3f) {
        auto& l = art->terrain_layer();
        if (l) layer = &*l;
    }
    const uint64_t cells = uint64_t(v.x1 - v.x0 + 1) * uint64_t(v.y1 - v.y0 + 1);
    if (cam.zoom < 0.3f || !art || (!layer && cells >= 9000)) {
        if (overview)
            chrome::tex(*overview, {cam.sx(0), cam.sy(0), cam.sx(w) - cam.sx(0), cam.sy(h) - cam.sy(0)}, chrome::WHITE);
        return;
    }
    if (layer) {
        const shell::Vec2 a = cam.to_map(cam.view.x, cam.view.y);
        const shell::Vec2 b = cam.to_map(cam.view.x + cam.view.w, cam.view.y + cam.view.h);
        const float x0 = std::clamp(a.x, 0.0f, w), x1 = std::clamp(b.x, 0.0f, w);
        const float y0 = std::clamp(a.y, 0.0f, h), y1 = std::clamp(b.y, 0.0f, h);
        if (!(x1 > x0) || !(y1 > y0)) return;
        shell::Shell* sh = shell::active();
        if (!sh || !layer->prepare(sh->gpu())) return;
        terrain::DrawArgs args;
        args.codes = s.terrain;
        args.w = s.header.width, args.h = s.header.height;
        args.dest = {cam.sx(x0), cam.sy(y0), cam.sx(x1) - cam.sx(x0), cam.sy(y1) - cam.sy(y0)};
        args.view = {x0 - 0.5f, y0 - 0.5f, x1 - 0.5f, y1 - 0.5f};
        args.cell_px = {CELL_W, CELL_H};
        // The game shares this layer: its cache is keyed by the codes, not a token.
        args.mode = terrain::Keying::Content;
        layer->draw(sh->gpu(), args);
        return;
    }
    cell_ground(s, art, cam, v);
}

void draw_object(const qm::qmm::MapObject& o, qm_art::QmArt* art, const qm_art::Atlas* atlas, const Cam& cam) {
    const float X = cam.sx(float(o.x) + 0.5f), Y = cam.sy(float(o.y) + 1);
    const float z = cam.zoom;
    if (atlas)
        if (const qm_art::Slot* slot = atlas->slot(0, o.object_class, o.sprite)) {
            const world_view::PictureForm f = world_view::form_of(*slot);
            const float left = X - f.whole_size.x * z / 2, top = Y - f.whole_size.y * z;
            chrome::tex_part(atlas->texture,
                             {left + f.trim_offset.x * z, top + f.trim_offset.y * z, f.trim_size.x * z,
                              f.trim_size.y * z},
                             f.trim_source, chrome::WHITE);
            return;
        }
    // The sheet's own decoration picture, where the atlas has none.
    if (art)
        if (const auto t = art->object_texture(o.object_class, o.sprite)) {
            chrome::tex(*t, {X - float(t->w) * z / 2, Y - float(t->h) * z, float(t->w) * z, float(t->h) * z},
                        chrome::WHITE);
            return;
        }
    const float w = CELL_W * cam.zoom;
    const float L = float(o.sprite / 10);
    switch (o.object_class) {
        case 5:
        case 6: {
            const float k = L / 2 + 1;
            widgets::triangle({X, Y - 0.9f * w * k}, {X - 0.6f * w * k, Y}, {X + 0.6f * w * k, Y},
                              rgb({120, 116, 112}));
            break;
        }
        case 8: widgets::circle(X, Y - 0.2f * w, 0.25f * w, rgb({150, 150, 150})); break;
        case 9:
        case 12:
            widgets::triangle({X, Y - w}, {X - 0.33f * w, Y - 0.1f * w}, {X + 0.33f * w, Y - 0.1f * w},
                              rgb({40, 100, 44}));
            break;
        case 10:
            widgets::triangle({X, Y - 0.9f * w}, {X - 0.3f * w, Y - 0.1f * w}, {X + 0.3f * w, Y - 0.1f * w},
                              rgb({110, 90, 50}));
            break;
        case 11: widgets::circle(X, Y - 0.4f * w, 0.42f * w, rgb({24, 64, 30})); break;
        default: {
            const float k = 0.4f * L + 1;
            widgets::ellipse(X, Y - 0.2f * w * k, 0.55f * w * k, 0.25f * w * k, rgb({120, 140, 70}));
        }
    }
}

void draw_army(const qm::qmm::Army& a, qm_art::QmArt* art, const Cam& cam) {
    const float u = 64 * cam.zoom;
    const float X = cam.sx(float(a.x) + 0.5f), Y = cam.sy(float(a.y) + 0.5f);
    const Color faction = rgb(faction_colour(a.faction));
    widgets::ellipse(X, Y + 0.1f * u, 0.22f * u, 0.08f * u, {0, 0, 0, 0.3f});
    const std::optional<chrome::Texture> sheet = art ? art->figure_sheet_texture(figure_sheet_name(a.model))
                                                     : std::nullopt;
    if (sheet) {
        chrome::tex_part(*sheet, {X - 0.5f * u, Y - 0.8f * u, u, u}, {0, 320, 64, 64}, chrome::WHITE);
    } else {
        const float t = std::max(9 * cam.zoom, 3.0f);
        widgets::circle(X, Y - t, t, faction);
        widgets::ring(X, Y - t, t, t, 24, 1.5f, {0, 0, 0, 1});
    }
    const float ring = 8 * cam.zoom + 2;
    widgets::ring(X, Y + 3 * cam.zoom, ring, ring, 24, 2, faction);
    if (rules::world::fields_of(a).inactive) {
        const float size = std::max(18 * cam.zoom, 10.0f);
        widgets::text_centered("z", {0.8f, 0.8f, 1.0f, 1}, X + 12 * cam.zoom, cam.sy(float(a.y)) - 20 * cam.zoom, size);
    }
}

Footprint footprint_of(const qm::qmm::Building& b) { return Footprint::of(b.x, b.y, b.width, b.height); }

}  // namespace

void Cam::zoom_at(float factor, float px, float py) {
    const float old = zoom;
    zoom = std::clamp(zoom * factor, MIN_ZOOM, MAX_ZOOM);
    const float dx = px - (view.x + view.w / 2), dy = py - (view.y + view.h / 2);
    cx += dx / (CELL_W * old) - dx / (CELL_W * zoom);
    cy += dy / (CELL_H * old) - dy / (CELL_H * zoom);
}

shell::Vec2 Cam::to_map(float px, float py) const {
    return {cx + (px - (view.x + view.w / 2)) / (CELL_W * zoom), cy + (py - (view.y + view.h / 2)) / (CELL_H * zoom)};
}

std::pair<int32_t, int32_t> cell_at(const Cam& cam, float px, float py) {
    const shell::Vec2 m = cam.to_map(px, py);
    const auto whole = [](float v) {
        const double f = std::floor(double(v));
        return int32_t(std::clamp(f, -2147483648.0, 2147483647.0));
    };
    return {whole(m.x), whole(m.y)};
}

std::optional<CellRect> visible_cells(const Cam& cam, uint32_t w, uint32_t h) {
    const shell::Vec2 a = cam.to_map(cam.view.x, cam.view.y);
    const shell::Vec2 b = cam.to_map(cam.view.x + cam.view.w, cam.view.y + cam.view.h);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return std::nullopt;
    const auto lim = [](double v) { return int32_t(std::clamp(v, -1e9, 1e9)); };
    const CellRect r{lim(std::floor(a.x)) - 1, lim(std::floor(a.y)) - 1, lim(std::ceil(b.x)) + 1,
                     lim(std::ceil(b.y)) + 1};
    return r.clip(w, h);
}

std::array<uint8_t, 3> ground_colour(uint8_t code) { return GROUND[std::min<uint8_t>(code, 15)]; }

std::array<uint8_t, 3> faction_colour(uint8_t faction) {
    switch (faction) {
        case 1: return {70, 200, 90};
        case 2: return {70, 130, 230};
        case 3: return {230, 200, 60};
        case 4: return {220, 60, 50};
        default: return {200, 200, 200};
    }
}

Color rgb(std::array<uint8_t, 3> c, float alpha) {
    return {float(c[0]) / 255, float(c[1]) / 255, float(c[2]) / 255, alpha};
}

std::optional<std::vector<uint8_t>> overview_pixels(const qm::qmm::Scenario& s) {
    const uint64_t w = std::min<uint64_t>(s.header.width, 65535), h = std::min<uint64_t>(s.header.height, 65535);
    if (w == 0 || h == 0 || s.terrain.size() != w * h) return std::nullopt;
    std::vector<uint8_t> px(s.terrain.size() * 4);
    for (size_t i = 0; i < s.terrain.size(); ++i) {
        const auto c = ground_colour(s.terrain[i]);
        px[i * 4] = c[0], px[i * 4 + 1] = c[1], px[i * 4 + 2] = c[2], px[i * 4 + 3] = 255;
    }
    return px;
}

std::optional<chrome::Texture> Overview::texture(const ::editor::doc::EditorDoc& doc) {
    const auto& s = doc.scenario();
    if (built && revision == doc.revision() && terrain_length == s.terrain.size() && tex) return tex;
    shell::Shell* sh = shell::active();
    if (!sh) return std::nullopt;
    const std::optional<std::vector<uint8_t>> px = overview_pixels(s);
    if (!px) return std::nullopt;
    const uint32_t w = s.header.width, h = s.header.height;
    shell::Gpu& gpu = sh->gpu();
    if (tex) gpu.delete_texture(tex->id);
    tex = chrome::Texture{gpu.create_texture(w, h, *px, shell::Filter::Nearest), w, h};
    built = true;
    revision = doc.revision();
    terrain_length = s.terrain.size();
    ++rebuilds;
    return tex;
}

void Overview::reset() {
    if (tex)
        if (shell::Shell* sh = shell::active()) sh->gpu().delete_texture(tex->id);
    tex.reset();
    built = false;
}

std::vector<Drawn> collect(const qm::qmm::Scenario& s, RowIndex& rows, uint64_t revision, const CellRect& visible,
                           float zoom) {
    std::vector<Drawn> out;
    const CellRect band = band_of(visible);
    std::vector<Drawn> bridges, houses;
    for (size_t i = 0; i < s.buildings.size(); ++i) {
        const auto& b = s.buildings[i];
        if (!footprint_of(b).bounds().intersects(band)) continue;
        if (is_bridge(b.picture_type)) bridges.push_back({Drawn::Kind::Building, uint32_t(i), float(b.y) - 1000});
        else houses.push_back({Drawn::Kind::Building, uint32_t(i), float(b.y) + 0.01f});
    }
    const auto by_key = [](const Drawn& a, const Drawn& b) { return a.key < b.key; };
    std::stable_sort(bridges.begin(), bridges.end(), by_key);
    std::stable_sort(houses.begin(), houses.end(), by_key);
    out = std::move(bridges);
    const bool objects = !(zoom < 0.3f && s.objects.size() >= 20000);
    if (objects && (!rows.built || rows.revision != revision || rows.count != s.objects.size())) {
        uint32_t top = 0;
        for (const auto& o : s.objects) top = std::max<uint32_t>(top, o.y);
        rows.start.assign(size_t(top) + 2, 0);
        for (const auto& o : s.objects) ++rows.start[size_t(o.y) + 1];
        for (size_t r = 1; r < rows.start.size(); ++r) rows.start[r] += rows.start[r - 1];
        rows.order.assign(s.objects.size(), 0);
        std::vector<uint32_t> next(rows.start.begin(), rows.start.end() - 1);
        for (size_t i = 0; i < s.objects.size(); ++i) rows.order[next[s.objects[i].y]++] = uint32_t(i);
        rows.built = true;
        rows.revision = revision;
        rows.count = s.objects.size();
    }
    std::vector<std::vector<uint32_t>> armies(size_t(band.y1 - band.y0 + 1));
    for (size_t i = 0; i < s.armies.size(); ++i)
        if (band.contains(s.armies[i].x, s.armies[i].y)) armies[size_t(s.armies[i].y - band.y0)].push_back(uint32_t(i));
    size_t h = 0;
    for (int32_t r = band.y0; r <= band.y1; ++r) {
        if (objects && size_t(r) + 1 < rows.start.size())
            for (uint32_t k = rows.start[size_t(r)]; k < rows.start[size_t(r) + 1]; ++k) {
                const uint32_t i = rows.order[k];
                if (s.objects[i].x >= band.x0 && s.objects[i].x <= band.x1)
                    out.push_back({Drawn::Kind::Object, i, float(r)});
            }
        while (h < houses.size() && s.buildings[houses[h].index].y == r) out.push_back(houses[h++]);
        for (uint32_t i : armies[size_t(r - band.y0)]) out.push_back({Drawn::Kind::Army, i, float(r) + 0.02f});
    }
    while (h < houses.size()) out.push_back(houses[h++]);
    return out;
}

void outline(const Cam& cam, const CellRect& r, Color colour, float width) {
    rect_lines(cam.sx(float(r.x0)), cam.sy(float(r.y0)), cam.sx(float(r.x1 + 1)), cam.sy(float(r.y1 + 1)), colour,
               width);
}

void draw_map(const ::editor::doc::EditorDoc& doc, qm_art::QmArt* art, const Cam& cam,
              const std::optional<chrome::Texture>& overview, RowIndex& rows) {
    const auto& s = doc.scenario();
    const std::optional<CellRect> v = visible_cells(cam, s.header.width, s.header.height);
    if (!v) return;
    if (s.terrain.size() == size_t(s.header.width) * s.header.height) draw_ground(doc, art, cam, overview, *v);
    else if (overview) chrome::tex(*overview, cam.view, chrome::WHITE);
    const qm_art::Atlas* atlas = atlas_of(art);
    for (const Drawn& d : collect(s, rows, doc.revision(), *v, cam.zoom)) {
        switch (d.kind) {
            case Drawn::Kind::Object: draw_object(s.objects[d.index], art, atlas, cam); break;
            case Drawn::Kind::Building: {
                const auto& b = s.buildings[d.index];
                draw_building_sprite(art, cam, b.x, b.y, b.width, b.height, b.picture_type, b.picture_variant, 1,
                                     first_char(i18n::tr(::editor::palette::building_type_label(b.type_code))));
                break;
            }
            case Drawn::Kind::Army: draw_army(s.armies[d.index], art, cam); break;
        }
    }
}

void draw_building_sprite(qm_art::QmArt* art, const Cam& cam, uint16_t x, uint16_t y, uint8_t fw, uint8_t fh,
                          uint8_t picture_type, uint8_t variant, float alpha, std::string_view label) {
    if (const qm_art::Atlas* atlas = atlas_of(art))
        if (const qm_art::Slot* slot = atlas->slot(1, picture_type, variant)) {
            const world_view::PictureForm f = world_view::form_of(*slot);
            const float z = cam.zoom;
            float right = cam.sx(float(x) + 1), bottom = cam.sy(float(y) + 1);
            if (is_bridge(picture_type) && variant < 10) {
                const auto& off = (picture_type == 13 ? BRIDGE_13 : BRIDGE_14)[variant];
                right += std::round(float(off[0])) * z;
                bottom += std::round(float(off[1])) * z;
            }
            const float left = right - f.whole_size.x * z, top = bottom - f.whole_size.y * z;
            chrome::tex_part(atlas->texture,
                             {left + f.trim_offset.x * z, top + f.trim_offset.y * z, f.trim_size.x * z,
                              f.trim_size.y * z},
                             f.trim_source, {1, 1, 1, alpha});
            return;
        }
    const Footprint fp = Footprint::of(x, y, fw, fh);
    const float x0 = cam.sx(float(fp.cells.x0)), y0 = cam.sy(float(fp.cells.y0));
    const float x1 = cam.sx(float(fp.cells.x1 + 1)), y1 = cam.sy(float(fp.cells.y1 + 1));
    chrome::fill({x0, y0, x1 - x0, y1 - y0}, {0.8f, 0.7f, 0.55f, 0.85f * alpha});
    rect_lines(x0, y0, x1, y1, {0.3f, 0.25f, 0.2f, alpha}, 1.5f);
    const float C = std::clamp((y1 - y0) / 2, 9.0f, 28.0f);
    widgets::text_centered(label, {0.1f, 0.08f, 0.05f, alpha}, (x0 + x1) / 2, y0 + (y1 - y0) / 2 + 0.35f * C, C);
}

void draw_overlays(const ::editor::doc::EditorDoc& doc, const ::editor::tools::ToolState& tools,
                   const ::editor::palette::Palette& palette, qm_art::QmArt* art, const Cam& cam,
                   std::optional<std::pair<int32_t, int32_t>> hover, Switches switches) {
    namespace tl = ::editor::tools;
    using Kind = ::editor::doc::Selection::Kind;
    const auto& s = doc.scenario();
    const std::optional<CellRect> vis = visible_cells(cam, s.header.width, s.header.height);
    if (!vis) return;
    const CellRect v = *vis;
    const float z = cam.zoom;
    if (switches.grid && CELL_W * z >= 8) {
        for (int32_t x = v.x0; x <= v.x1 + 1; ++x)
            widgets::line(cam.sx(float(x)), cam.sy(float(v.y0)), cam.sx(float(x)), cam.sy(float(v.y1 + 1)), 1,
                          {0, 0, 0, 0.25f});
        for (int32_t y = v.y0; y <= v.y1 + 1; ++y)
            widgets::line(cam.sx(float(v.x0)), cam.sy(float(y)), cam.sx(float(v.x1 + 1)), cam.sy(float(y)), 1,
                          {0, 0, 0, 0.25f});
    }
    if (switches.hills)
        for (const auto& o : s.objects) {
            if (!::editor::geometry::is_massif(o.object_class)) continue;
            const CellRect c = ::editor::geometry::object_cover(o);
            if (!c.intersects(v)) continue;
            const float x0 = cam.sx(float(c.x0)), y0 = cam.sy(float(c.y0));
            chrome::fill({x0, y0, cam.sx(float(c.x1 + 1)) - x0, cam.sy(float(c.y1 + 1)) - y0},
                         {0.8f, 0.2f, 0.1f, 0.18f});
        }
    const float H = std::max(6 * z, 3.0f);
    for (size_t i = 0; i < s.points.size(); ++i) {
        const auto& p = s.points[i];
        if (!v.contains(p.x, p.y)) continue;
        const float X = cam.sx(float(p.x) + 0.5f), Y = cam.sy(float(p.y) + 0.5f);
        if (p.model == 8) {
            widgets::circle(X, Y, H, {1.0f, 0.85f, 0.2f, rules::world::point_active(p) ? 1.0f : 0.5f});
            if (p.radius > 0) patrol_ring(cam, X, Y, float(p.radius), 1.5f, {1.0f, 0.85f, 0.2f, 0.5f});
        } else {
            const float r = 1.2f * H;
            const Color c{0.35f, 0.6f, 1.0f, 1};
            widgets::triangle({X, Y - r}, {X - r, Y}, {X + r, Y}, c);
            widgets::triangle({X, Y + r}, {X - r, Y}, {X + r, Y}, c);
        }
        if (z >= 0.6f) widgets::text(std::to_string(i + 1), {1, 1, 1, 1}, X + H + 2, Y - H, 14);
    }
    static constexpr std::array<std::string_view, 3> CLASSES{"Knight", "Archmage", "Ranger"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = s.header.hero_classes[i];
        const float X = cam.sx(float(c.start_x) + 0.5f), Y = cam.sy(float(c.start_y) + 0.5f);
        const float R = std::max(9 * z, 5.0f);
        widgets::circle(X, Y, R, {0.2f, 0.8f, 0.3f, 0.85f});
        widgets::ring(X, Y, R, R, 24, 1.5f, {0, 0, 0, 1});
        widgets::text_centered(first_char(i18n::tr(CLASSES[i])), {0, 0, 0, 1}, X, Y + 0.45f * R, 1.3f * R);
    }
    if (switches.patrols)
        for (const auto& a : s.armies) {
            const auto f = rules::world::fields_of(a);
            if (f.patrols && f.patrol_radius > 0)
                patrol_ring(cam, cam.sx(float(a.x) + 0.5f), cam.sy(float(a.y) + 0.5f), float(f.patrol_radius), 1.5f,
                            {1.0f, 0.4f, 0.3f, 0.35f});
        }
    const auto& sel = tools.selection;
    if (sel.kind == Kind::Building && sel.id >= 1 && sel.id <= s.buildings.size()) {
        footprint_outline(cam, footprint_of(s.buildings[sel.id - 1]), GOLDEN, 2.5f, Color{0.95f, 0.78f, 0.3f, 0.6f},
                          1.5f);
    } else if (sel.kind == Kind::Army && sel.id >= 1 && sel.id <= s.armies.size()) {
        const auto& a = s.armies[sel.id - 1];
        cell_outline(cam, a.x, a.y, GOLDEN, 2.5f);
        const auto f = rules::world::fields_of(a);
        if (f.patrol_radius > 0)
            patrol_ring(cam, cam.sx(float(a.x) + 0.5f), cam.sy(float(a.y) + 0.5f), float(f.patrol_radius), 1.5f,
                        {1.0f, 0.5f, 0.3f, 0.8f});
    } else if (sel.kind == Kind::Point && sel.id >= 1 && sel.id <= s.points.size()) {
        cell_outline(cam, s.points[sel.id - 1].x, s.points[sel.id - 1].y, GOLDEN, 2.5f);
    }
    if (!hover) return;
    const auto [hx, hy] = *hover;
    const Color white{1, 1, 1, 0.8f};
    std::visit(
        [&, hx = hx, hy = hy](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, tl::Select>) {
                const auto hit = doc.hit(hx, hy);
                if (hit.kind == Kind::Building && hit.id >= 1 && hit.id <= s.buildings.size())
                    footprint_outline(cam, footprint_of(s.buildings[hit.id - 1]), white, 1.5f, white, 1.5f);
                else if (hit.kind == Kind::Army && hit.id >= 1 && hit.id <= s.armies.size())
                    cell_outline(cam, s.armies[hit.id - 1].x, s.armies[hit.id - 1].y, white, 1.5f);
                else if (hit.kind == Kind::Point && hit.id >= 1 && hit.id <= s.points.size())
                    cell_outline(cam, s.points[hit.id - 1].x, s.points[hit.id - 1].y, white, 1.5f);
                else cell_outline(cam, hx, hy, {1, 1, 1, 0.4f}, 1);
            } else if constexpr (std::is_same_v<T, tl::Terrain>) {
                if (t.mode == tl::Terrain::Mode::Brush) outline(cam, CellRect::brush(hx, hy, t.size), white, 1.5f);
                else if (t.mode == tl::Terrain::Mode::Fill) cell_outline(cam, hx, hy, white, 1.5f);
                else if (tools.drag.kind == tl::Drag::Kind::Rectangle)
                    outline(cam, CellRect::spanning(tools.anchor.x, tools.anchor.y, hx, hy), white, 2);
                else cell_outline(cam, hx, hy, white, 2);
            } else if constexpr (std::is_same_v<T, tl::Objects> || std::is_same_v<T, tl::Erase>) {
                outline(cam, CellRect::brush(hx, hy, t.size), white, 1.5f);
            } else if constexpr (std::is_same_v<T, tl::Building>) {
                if (hx < 0 || hy < 0 || uint32_t(hx) >= s.header.width || uint32_t(hy) >= s.header.height) return;
                const auto [fw, fh] = palette.footprint(t.picture_kind, t.picture_variant);
                draw_building_sprite(art, cam, uint16_t(hx), uint16_t(hy), fw, fh, t.picture_kind, t.picture_variant,
                                     0.55f, i18n::tr(::editor::palette::building_type_label(t.type)));
                const Footprint fp = Footprint::of(hx, hy, fw, fh);
                const CellRect b = fp.bounds();
                const bool inside = b.x0 >= 0 && b.y0 >= 0 && uint32_t(b.x1) < s.header.width &&
                                    uint32_t(b.y1) < s.header.height;
                const Color c = inside ? Color{0.3f, 1.0f, 0.4f, 0.9f} : Color{1.0f, 0.25f, 0.2f, 0.9f};
                footprint_outline(cam, fp, c, 2, c, 1);
            } else {
                cell_outline(cam, hx, hy, white, 1.5f);
            }
        },
        tools.tool);
}

shell::Rect minimap_area(const qm::qmm::Scenario& s, shell::Rect r) {
    const float ew = float(std::max<uint32_t>(s.header.width, 1)) * CELL_W;
    const float eh = float(std::max<uint32_t>(s.header.height, 1)) * CELL_H;
    const float k = std::min(r.w / ew, r.h / eh);
    const float w = ew * k, h = eh * k;
    return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

std::optional<shell::Vec2> minimap(const ::editor::doc::EditorDoc& doc, const std::optional<chrome::Texture>& overview,
                                   const std::optional<Cam>& cam, shell::Rect r, widgets::Press& press) {
    const auto& s = doc.scenario();
    const Rect a = minimap_area(s, r);
    const float mw = float(std::max<uint32_t>(s.header.width, 1)), mh = float(std::max<uint32_t>(s.header.height, 1));
    const float kx = a.w / mw, ky = a.h / mh;
    chrome::fill(r, {0.05f, 0.05f, 0.05f, 1});
    if (overview) chrome::tex(*overview, a, chrome::WHITE);
    for (const auto& b : s.buildings)
        chrome::fill({a.x + (float(b.x) + 0.5f) * kx - 1.5f, a.y + (float(b.y) + 0.5f) * ky - 1.5f, 3, 3},
                     rgb(faction_colour(b.faction)));
    for (const auto& ar : s.armies)
        widgets::circle(a.x + (float(ar.x) + 0.5f) * kx, a.y + (float(ar.y) + 0.5f) * ky, 1.8f, {1, 1, 1, 1});
    if (cam) {
        const shell::Vec2 p = cam->to_map(cam->view.x, cam->view.y);
        const shell::Vec2 q = cam->to_map(cam->view.x + cam->view.w, cam->view.y + cam->view.h);
        const float x0 = a.x + std::clamp(p.x, 0.0f, mw) * kx, x1 = a.x + std::clamp(q.x, 0.0f, mw) * kx;
        const float y0 = a.y + std::clamp(p.y, 0.0f, mh) * ky, y1 = a.y + std::clamp(q.y, 0.0f, mh) * ky;
        const float w = std::max(x1 - x0, 2.0f), h = std::max(y1 - y0, 2.0f);
        rect_lines(x0, y0, x0 + w, y0 + h, {1, 1, 1, 1}, 1.5f);
    }
    rect_lines(r.x, r.y, r.x + r.w, r.y + r.h, FRAME, 1);
    const shell::Vec2 pt = pointer();
    const bool inside = pt.x >= a.x && pt.x < a.x + a.w && pt.y >= a.y && pt.y < a.y + a.h;
    // A quick click, pressed and let go within one frame, begins and ends
    // its press in that frame: it jumps there as a held one does.
    const widgets::PressFrame pf = widgets::follow_press(press, ANYWHERE, 0);
    if (pf.began && !inside) press.active = false;
    else if (inside && !widgets::BLOCKED.slot() && !frame_input::HELD.slot() && (pf.began || pf.held || pf.ended))
        return shell::Vec2{(pt.x - a.x) / kx, (pt.y - a.y) / ky};
    return std::nullopt;
}

shell::Vec2 pointer() {
    if (const auto& p = frame_input::POINTER.slot()) return {p->x, p->y};
    mapped::Point p = frame_input::mouse_position();
    if (pan::ON.slot()) {
        const auto& off = pan::PAN.slot().offset;
        p.x -= off.x, p.y -= off.y;
    }
    return {p.x, p.y};
}

}  // namespace ui::editor::canvas
