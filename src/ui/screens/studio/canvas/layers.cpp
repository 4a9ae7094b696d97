#include "ui/screens/studio/canvas/layers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/i18n/tr.hpp"
#include "core/text/utf8.hpp"
#include "game/rules/world/map_fields.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/layers/terrain/plain_colours.hpp"
#include "ui/map/world_view/terrain_draw.hpp"

namespace ui::studio::canvas {

namespace {

using ::studio::geometry::clamp32;
using ::studio::geometry::Footprint;

constexpr size_t FALLBACK_CELLS = 9000;

shell::Color rgb(uint8_t r, uint8_t g, uint8_t b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

int64_t floor64(double v) {
    if (!std::isfinite(v)) return 0;
    return int64_t(std::clamp(std::floor(v), -9.0e18, 9.0e18));
}
int64_t ceil64(double v) {
    if (!std::isfinite(v)) return 0;
    return int64_t(std::clamp(std::ceil(v), -9.0e18, 9.0e18));
}

bool overlaps(const CellRect& a, const CellRect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

constexpr std::string_view BUILDING_NAMES[16] = {
    "Palace",         "Town",     "Village", "Castle",           "Fort",  "Tavern",       "Market",        "Church",
    "Smithy / house", "Shipyard", "Altar",   "Dungeon entrance", "Ruins", "Stone bridge", "Wooden bridge", "Obelisk",
};

// Bridge pictures stand off their anchor by these pixels, variants 0 to 9.
constexpr std::array<std::array<std::array<int8_t, 2>, 10>, 2> BRIDGE_OFFSETS{{
    {{{2, 27}, {11, 22}, {0, 22}, {11, 22}, {11, 26}, {1, 22}, {13, 23}, {18, 27}, {22, 22}, {16, 24}}},
    {{{11, 24}, {10, 25}, {11, 24}, {10, 24}, {8, 22}, {9, 27}, {9, 23}, {9, 32}, {35, 21}, {36, 34}}},
}};

std::string_view sheet_of_model(uint8_t model) {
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

shell::Color side_colour(uint8_t side) {
    switch (side) {
        case 1: return rgb(70, 200, 90);
        case 2: return rgb(70, 130, 230);
        case 3: return rgb(230, 200, 60);
        case 4: return rgb(220, 60, 50);
        default: return rgb(200, 200, 200);
    }
}

struct Painter {
    const Cam& cam;
    float z, cw, ch;
    qm_art::QmArt* art;
    const qm_art::Atlas* atlas;

    shell::Vec2 at(double x, double y) const {
        const auto [sx, sy] = cam.screen_of(x, y);
        return {sx, sy};
    }

    void object(const qm::qmm::MapObject& o) const {
        const shell::Vec2 a = at(o.x + 0.5, o.y + 1.0);
        const uint8_t group = o.object_class, variant = o.sprite;
        if (atlas)
            if (const qm_art::Slot* s = atlas->slot(0, group, variant)) {
                const float w = s->rect.w * s->scale * z, h = s->rect.h * s->scale * z;
                if (w < 2 && h < 2) return;
                chrome::tex_part(atlas->texture, {a.x - w / 2, a.y - h, w, h}, s->rect, chrome::WHITE);
                return;
            }
        const float k = 1 + float(variant / 10) / 2, k2 = 1 + float(variant / 10) * 0.4f;
        switch (group) {
            case 5:
            case 6:
                widgets::triangle({a.x - 0.6f * cw * k, a.y}, {a.x + 0.6f * cw * k, a.y}, {a.x, a.y - 0.9f * cw * k},
                                  rgb(120, 116, 112));
                break;
            case 8: widgets::circle(a.x, a.y - 0.2f * cw, 0.25f * cw, rgb(150, 150, 150)); break;
            case 9:
            case 12:
                widgets::triangle({a.x - 0.33f * cw, a.y - 0.1f * cw}, {a.x + 0.33f * cw, a.y - 0.1f * cw},
                                  {a.x, a.y - cw}, rgb(40, 100, 44));
                break;
            case 10:
                widgets::triangle({a.x - 0.3f * cw, a.y - 0.1f * cw}, {a.x + 0.3f * cw, a.y - 0.1f * cw},
                                  {a.x, a.y - 0.9f * cw}, rgb(110, 90, 50));
                break;
            case 11: widgets::circle(a.x, a.y - 0.4f * cw, 0.42f * cw, rgb(24, 64, 30)); break;
            default:
                widgets::ellipse(a.x, a.y - 0.2f * cw * k2, 0.55f * cw * k2, 0.25f * cw * k2, rgb(120, 140, 70));
                break;
        }
    }

    void building(const qm::qmm::Building& b) const {
        if (atlas)
            if (const qm_art::Slot* s = atlas->slot(1, b.picture_type, b.picture_variant)) {
                const shell::Vec2 a = at(b.x + 1.0, b.y + 1.0);
                float ox = 0, oy = 0;
                if ((b.picture_type == 13 || b.picture_type == 14) && b.picture_variant < 10) {
                    const auto& o = BRIDGE_OFFSETS[b.picture_type - 13][b.picture_variant];
                    ox = std::round(float(o[0])), oy = std::round(float(o[1]));
                }
                const float w = s->rect.w * s->scale, h = s->rect.h * s->scale;
                chrome::tex_part(atlas->texture, {a.x + z * (ox - w), a.y + z * (oy - h), z * w, z * h}, s->rect,
                                 chrome::WHITE);
                return;
            }
        const Footprint f = Footprint::of(b.x, b.y, b.width, b.height);
        CellRect r = f.body;
        if (f.extra)
            r = {std::min(r.x0, f.extra->x0), std::min(r.y0, f.extra->y0), std::max(r.x1, f.extra->x1),
                 std::max(r.y1, f.extra->y1)};
        const shell::Vec2 tl = at(r.x0, r.y0), br = at(double(r.x1) + 1, double(r.y1) + 1);
        const shell::Rect box{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
        chrome::fill(box, rgb(204, 178, 140, 0.85f));
        chrome::outline(box, 1.5f, rgb(77, 64, 51));
        const std::string name = b.type_code < 16 ? std::string(i18n::tr(BUILDING_NAMES[b.type_code]))
                                                  : std::string(i18n::tr("Unknown building"));
        size_t end = 0;
        if (!name.empty()) text::next_utf8(name, end);
        const float size = std::clamp(box.h / 2, 9.0f, 28.0f);
        widgets::text_centered(name.substr(0, end), rgb(26, 20, 13), box.x + box.w / 2,
                               box.y + box.h / 2 + 0.35f * size, size);
    }

    void army(const qm::qmm::Army& a) const {
        const float s = 64 * z;
        const shell::Vec2 p = at(a.x + 0.5, a.y + 0.5);
        const shell::Color side = side_colour(a.faction);
        widgets::ellipse(p.x, p.y + 0.1f * s, 0.22f * s, 0.08f * s, {0, 0, 0, 0.3f});
        std::optional<chrome::Texture> sheet;
        if (art) sheet = art->figure_sheet_texture(std::string(sheet_of_model(a.model)));
        if (sheet) {
            chrome::tex_part(*sheet, {p.x - 0.5f * s, p.y - 0.8f * s, s, s}, {0, 320, 64, 64}, chrome::WHITE);
        } else {
            const float r = std::max(9 * z, 3.0f);
            widgets::circle(p.x, p.y - r, r, side);
            widgets::ring(p.x, p.y - r, r, r, widgets::fan_segments(r), 1.5f, {0, 0, 0, 1});
        }
        const float ring = 8 * z + 2;
        widgets::ring(p.x, p.y + 3 * z, ring, ring, widgets::fan_segments(ring), 2, side);
        if (rules::world::fields_of(a).inactive) {
            const shell::Vec2 q = at(a.x + 0.5, a.y);
            const float size = std::max(18 * z, 10.0f);
            widgets::text_centered("z", rgb(204, 204, 255), q.x + 12 * z, q.y - 20 * z + 0.35f * size, size);
        }
    }
};

// The world map's flat camera over the canvas: cells 32 z wide, rows 22 z
// high, the cell (cx, cy) at the canvas's middle.
world_view::Camera flat_camera(const Cam& cam) {
    world_view::Camera c;
    c.second_layout = true;
    c.scale = CELL_W * cam.zoom;
    const float row = CELL_H * cam.zoom;
    c.area = c.viewport = {cam.x, cam.y, cam.w, cam.h};
    c.origin = {c.scale * cam.cx - cam.w / 2 - c.scale / 2, row * cam.cy - cam.h / 2 - row / 2};
    return c;
}

void draw_terrain(const qm::qmm::Scenario& map, qm_art::QmArt* art, const Cam& cam,
                  std::optional<shell::TextureId> minimap, const CellRect& window) {
    const float z = cam.zoom, cw = CELL_W * z, ch = CELL_H * z;
    const uint32_t w = map.header.width, h = map.header.height;
    const uint64_t n = uint64_t(window.x1 - window.x0 + 1) * uint64_t(window.y1 - window.y0 + 1);
    terrain::TerrainLayer* layer = nullptr;
    if (art && z >= FAR_ZOOM)
        if (auto& l = art->terrain_layer()) layer = &*l;
    if (z < FAR_ZOOM || (n >= FALLBACK_CELLS && !layer)) {
        if (!minimap) return;
        const auto [x0, y0] = cam.screen_of(0, 0);
        const auto [x1, y1] = cam.screen_of(w, h);
        chrome::tex_part({*minimap, w, h}, {x0, y0, x1 - x0, y1 - y0}, {0, 0, float(w), float(h)}, chrome::WHITE);
        return;
    }
    if (w == 0 || h == 0 || w > 65533 || h > 65533 || map.terrain.size() != uint64_t(w) * h) return;
    if (layer) {
        shell::Gpu* gpu = sharp::gpu();
        if (!gpu) return;
        const double left = std::clamp(double(cam.cx) - cam.w / (2.0 * cw), 0.0, double(w));
        const double right = std::clamp(double(cam.cx) + cam.w / (2.0 * cw), 0.0, double(w));
        const double top = std::clamp(double(cam.cy) - cam.h / (2.0 * ch), 0.0, double(h));
        const double bottom = std::clamp(double(cam.cy) + cam.h / (2.0 * ch), 0.0, double(h));
        if (!(right > left) || !(bottom > top)) return;
        const auto [sx0, sy0] = cam.screen_of(left, top);
        const auto [sx1, sy1] = cam.screen_of(right, bottom);
        terrain::DrawArgs a;
        a.codes = map.terrain;
        a.w = w, a.h = h;
        a.dest = {sx0, sy0, sx1 - sx0, sy1 - sy0};
        a.view = {float(left - 0.5), float(top - 0.5), float(right - 0.5), float(bottom - 0.5)};
        a.cell_px = {CELL_W, CELL_H};
        a.mode = terrain::Keying::Content;
        layer->draw_layer(*gpu, a, 1);
        return;
    }
    // No ground renderer (no install, or none built): the ground the world
    // map draws without one, each cell its ground picture or plain colour.
    world_view::TerrainTextures pictures;
    if (art) pictures = [art](uint8_t code) { return art->terrain(code); };
    world_view::draw_terrain(world_view::GroundCells(map.terrain, int32_t(w), int32_t(h), rules::map::Grid::Square),
                             pictures, flat_camera(cam));
}

}  // namespace

std::optional<CellRect> cell_window(const Cam& cam, uint32_t width, uint32_t height) {
    const double cw = double(CELL_W) * cam.zoom, ch = double(CELL_H) * cam.zoom;
    if (!(cw > 0) || !(ch > 0)) return std::nullopt;
    const double left = cam.cx - cam.w / (2 * cw), right = cam.cx + cam.w / (2 * cw);
    const double top = cam.cy - cam.h / (2 * ch), bottom = cam.cy + cam.h / (2 * ch);
    const CellRect r{clamp32(floor64(left) - 1), clamp32(floor64(top) - 1), clamp32(ceil64(right) + 1),
                     clamp32(ceil64(bottom) + 1)};
    return r.clip(width, height);
}

CellRect object_window(const CellRect& c) {
    return {clamp32(int64_t(c.x0) - 10), c.y0, clamp32(int64_t(c.x1) + 10), clamp32(int64_t(c.y1) + 12)};
}

std::vector<DrawItem> build_draw_list(const qm::qmm::Scenario& map, const CellRect& window, bool far,
                                      LayerFlags flags) {
    std::vector<DrawItem> out;
    if (flags.objects && !(far && map.objects.size() >= FAR_OBJECT_LIMIT))
        for (size_t i = 0; i < map.objects.size(); ++i)
            if (window.contains(map.objects[i].x, map.objects[i].y))
                out.push_back({float(map.objects[i].y), ItemKind::Object, uint32_t(i)});
    if (flags.buildings)
        for (size_t i = 0; i < map.buildings.size(); ++i) {
            const auto& b = map.buildings[i];
            const Footprint f = Footprint::of(b.x, b.y, b.width, b.height);
            if (!overlaps(f.body, window) && !(f.extra && overlaps(*f.extra, window))) continue;
            const bool bridge = b.type_code == 13 || b.type_code == 14;
            out.push_back({bridge ? float(b.y) - 1000 : float(b.y) + 0.01f, ItemKind::Building, uint32_t(i)});
        }
    if (flags.armies)
        for (size_t i = 0; i < map.armies.size(); ++i)
            if (window.contains(map.armies[i].x, map.armies[i].y))
                out.push_back({float(map.armies[i].y) + 0.02f, ItemKind::Army, uint32_t(i)});
    std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    return out;
}

const std::vector<DrawItem>& draw_list(DrawCache& cache, const qm::qmm::Scenario& map, uint64_t objects_version,
                                       const CellRect& window, bool far, LayerFlags flags) {
    const DrawKey key{objects_version, far, window, flags};
    if (cache.key != key) {
        cache.items = build_draw_list(map, window, far, flags);
        cache.key = key;
    }
    return cache.items;
}

std::optional<shell::TextureId> Overview::texture_for(shell::Gpu& g, const qm::qmm::Scenario& map, uint64_t version) {
    if (key == version && texture && gpu == g.instance()) return texture;
    const uint32_t tw = std::min<uint32_t>(map.header.width, 65535), th = std::min<uint32_t>(map.header.height, 65535);
    if (tw == 0 || th == 0 || map.terrain.size() != uint64_t(tw) * th) return std::nullopt;
    const auto paint = [&](size_t i, uint8_t code) {
        const auto& c = terrain::plain_colour(code);
        pixels[4 * i] = c[0], pixels[4 * i + 1] = c[1], pixels[4 * i + 2] = c[2], pixels[4 * i + 3] = 255;
    };
    if (texture && gpu == g.instance() && w == tw && h == th && codes.size() == map.terrain.size()) {
        bool changed = false;
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] != map.terrain[i]) {
                codes[i] = map.terrain[i];
                paint(i, codes[i]);
                changed = true;
            }
        if (changed) g.update_texture(*texture, 0, 0, tw, th, pixels);
    } else {
        w = uint16_t(tw), h = uint16_t(th);
        codes = map.terrain;
        pixels.assign(codes.size() * 4, 0);
        for (size_t i = 0; i < codes.size(); ++i) paint(i, codes[i]);
        if (texture && gpu == g.instance()) textures::delete_texture(g, *texture);
        const shell::TextureId made = g.create_texture(tw, th, pixels, shell::Filter::Nearest);
        texture = made ? std::optional<shell::TextureId>(made) : std::nullopt;
        gpu = g.instance();
    }
    key = version;
    return texture;
}

void draw_map_layers(const qm::qmm::Scenario& map, uint64_t objects_version, qm_art::QmArt* art, const Cam& cam,
                     std::optional<shell::TextureId> minimap, LayerFlags flags, DrawCache& cache) {
    const std::optional<CellRect> window = cell_window(cam, map.header.width, map.header.height);
    if (!window) return;
    if (flags.terrain) draw_terrain(map, art, cam, minimap, *window);
    const bool far = cam.zoom < FAR_ZOOM;
    const std::vector<DrawItem>& items = draw_list(cache, map, objects_version, object_window(*window), far, flags);
    const qm_art::Atlas* atlas = art && art->atlas() ? &*art->atlas() : nullptr;
    const Painter p{cam, cam.zoom, CELL_W * cam.zoom, CELL_H * cam.zoom, art, atlas};
    for (const DrawItem& item : items) {
        switch (item.kind) {
            case ItemKind::Object:
                if (item.index < map.objects.size()) p.object(map.objects[item.index]);
                break;
            case ItemKind::Building:
                if (item.index < map.buildings.size()) p.building(map.buildings[item.index]);
                break;
            case ItemKind::Army:
                if (item.index < map.armies.size()) p.army(map.armies[item.index]);
                break;
        }
    }
}

}  // namespace ui::studio::canvas
