#include "ui/screens/editor/palette_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "authoring/editor/palette.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/screens/editor/canvas.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/terrain_names.hpp"
#include "ui/screens/editor/toolbar.hpp"

namespace ui::editor::palette_panel {

namespace {

using shell::Rect;

constexpr shell::Color GRID_FRAME = look::OUTLINE;

void frame_lines(Rect r, shell::Color c, float w) {
    widgets::line(r.x, r.y, r.x + r.w, r.y, w, c);
    widgets::line(r.x + r.w, r.y, r.x + r.w, r.y + r.h, w, c);
    widgets::line(r.x + r.w, r.y + r.h, r.x, r.y + r.h, w, c);
    widgets::line(r.x, r.y + r.h, r.x, r.y, w, c);
}

void label(std::string_view text, float x, float y) { widgets::text(i18n::tr(text), look::ACCENT, x, y, 17); }

// An atlas picture fitted into a cell, its full frame centred.
bool fitted(qm_art::QmArt* art, uint32_t kind, uint8_t first, uint8_t second, Rect cell) {
    if (!art) return false;
    const auto& atlas = art->atlas();
    if (!atlas) return false;
    const qm_art::Slot* slot = atlas->slot(kind, first, second);
    if (!slot) return false;
    const world_view::PictureForm pf = world_view::form_of(*slot);
    if (pf.whole_size.x <= 0 || pf.whole_size.y <= 0) return false;
    const float f = std::min({(cell.w - 4) / pf.whole_size.x, (cell.h - 4) / pf.whole_size.y, 1.5f});
    const float left = cell.x + (cell.w - pf.whole_size.x * f) / 2, top = cell.y + (cell.h - pf.whole_size.y * f) / 2;
    chrome::tex_part(atlas->texture,
                     {left + pf.trim_offset.x * f, top + pf.trim_offset.y * f, pf.trim_size.x * f, pf.trim_size.y * f},
                     pf.trim_source, chrome::WHITE);
    return true;
}

bool over(Rect r) { return widgets::pointer_in(r.x, r.y, r.w, r.h); }

}  // namespace

std::pair<bool, uint32_t> size_buttons(uint32_t current, float x, float y, float width) {
    static constexpr uint32_t SIZES[] = {1, 3, 5, 9};
    static constexpr const char* LABELS[] = {"1x1", "3x3", "5x5", "9x9"};
    const float s = text_scale();
    const float bw = (width - 12) / 4;
    std::pair<bool, uint32_t> out{false, 0};
    for (size_t i = 0; i < 4; ++i)
        if (widgets::toggle_button(LABELS[i], current == SIZES[i], {x + float(i) * (bw + 4), y, bw, 26 * s}))
            out = {true, SIZES[i]};
    return out;
}

GridShape grid_shape(Rect r, size_t count, float cell) {
    GridShape g;
    g.columns = size_t(std::max(std::floor((r.w + 4) / (cell + 4)), 1.0f));
    g.rows = (count + g.columns - 1) / g.columns;
    g.visible = size_t(std::max(std::floor((r.h + 4) / (cell + 4)), 1.0f));
    return g;
}

std::string grid_caption(const GridShape& g, size_t first) {
    if (g.visible >= g.rows) return {};
    return i18n::fill(i18n::tr("wheel: more ({page}/{pages})"),
                      {{"page", first + 1}, {"pages", g.rows - g.visible + 1}});
}

std::pair<bool, size_t> sprite_grid(Rect r, size_t count, size_t& first, bool has_selection, size_t selected,
                                    const CellDrawer& draw, float cell) {
    const GridShape g = grid_shape(r, count, cell);
    if (display::DP > 0) widgets::note_finger_target(r);
    if (over(r) && !widgets::popup_open() && !widgets::BLOCKED.slot() && !frame_input::HELD.slot()) {
        const float w = frame_input::mouse_wheel().y;
        if (w > 0 && first > 0) --first;
        else if (w < 0) ++first;
    }
    first = std::min(first, g.rows > g.visible ? g.rows - g.visible : 0);
    std::pair<bool, size_t> out{false, 0};
    const size_t end = std::min(g.columns * (first + g.visible), count);
    for (size_t i = g.columns * first; i < end; ++i) {
        const size_t col = i % g.columns, row = i / g.columns;
        const Rect c{r.x + (cell + 4) * float(col), r.y + (cell + 4) * float(row - first), cell, cell};
        if (display::DP > 0) widgets::note_finger_target(c);
        const uint32_t st = widgets::button_state_in(c, c, true);
        chrome::fill(c,
                     st & widgets::HOVERED ? shell::Color{0.3f, 0.26f, 0.2f, 1} : shell::Color{0.16f, 0.15f, 0.13f, 1});
        draw(i, c);
        if (has_selection && selected == i) frame_lines(c, look::ACCENT, 2.5f);
        else frame_lines(c, GRID_FRAME, 1);
        if (st & widgets::CLICKED) out = {true, i};
    }
    const std::string caption = grid_caption(g, first);
    if (!caption.empty()) widgets::text(caption, GRID_FRAME, r.x, r.y + r.h + 14, 14);
    return out;
}

float note(std::string_view text, shell::Color colour, float x, float y) {
    const auto lines = widgets::wrap(text, 284, 15);
    for (size_t i = 0; i < lines.size(); ++i) widgets::text(lines[i], colour, x, y + 16 + 18 * float(i), 15);
    return 18 * float(lines.size());
}

std::vector<uint8_t> building_kinds(const ::editor::palette::Palette& palette) {
    std::vector<uint8_t> out;
    for (const auto& b : palette.buildings)
        if (out.empty() || out.back() != b.picture_type) out.push_back(b.picture_type);
    return out;
}

void draw_object_cell(qm_art::QmArt* art, uint8_t object_class, uint8_t sprite, Rect cell) {
    if (fitted(art, 0, object_class, sprite, cell)) return;
    if (art)
        if (const auto t = art->object_texture(object_class, sprite); t && t->w > 0 && t->h > 0) {
            const float f = std::min({(cell.w - 4) / float(t->w), (cell.h - 4) / float(t->h), 1.5f});
            const float w = float(t->w) * f, h = float(t->h) * f;
            chrome::tex(*t, {cell.x + (cell.w - w) / 2, cell.y + (cell.h - h) / 2, w, h}, chrome::WHITE);
            return;
        }
    widgets::text_centered(std::to_string(sprite), widgets::LIGHT, cell.x + cell.w / 2, cell.y + cell.h / 2 + 6, 16);
}

void draw_building_cell(qm_art::QmArt* art, uint8_t w, uint8_t h, uint8_t picture_type, uint8_t variant, Rect cell) {
    (void)fitted(art, 1, picture_type, variant, cell);
    widgets::text(std::to_string(w) + "x" + std::to_string(h), widgets::LIGHT, cell.x + 3, cell.y + cell.h - 4, 14);
}

void tool_panel(EditorScreen& e, qm_art::QmArt* art, const Frame& f) {
    namespace tl = ::editor::tools;
    const float s = f.s, x0 = f.W - 292, row = 26 * s + 4;
    const float yp = f.T + 12 + f.minimap_height();
    const auto& t = e.tools.tool;
    const bool select_on = std::holds_alternative<tl::Select>(t) || std::holds_alternative<tl::Start>(t);
    struct Button {
        const char* label;
        bool on;
        ToolKind kind;
        float x, y;
    };
    const Button buttons[] = {
        {"Select (V)", select_on, ToolKind::Select, x0, yp + 6},
        {"Terrain (T)", std::holds_alternative<tl::Terrain>(t), ToolKind::Terrain, x0 + 144, yp + 6},
        {"Objects (O)", std::holds_alternative<tl::Objects>(t), ToolKind::Objects, x0, yp + 6 + row},
        {"Erase (E)", std::holds_alternative<tl::Erase>(t), ToolKind::Erase, x0 + 144, yp + 6 + row},
        {"Building (B)", std::holds_alternative<tl::Building>(t), ToolKind::Building, x0, yp + 6 + 2 * row},
        {"Army (A)", std::holds_alternative<tl::Army>(t), ToolKind::Army, x0 + 144, yp + 6 + 2 * row},
        {"Point (P)", std::holds_alternative<tl::Point>(t), ToolKind::Point, x0, yp + 6 + 3 * row},
    };
    for (const Button& b : buttons)
        if (widgets::toggle_button(i18n::tr(b.label), b.on, {b.x, b.y, 140, 26 * s})) e.pick_tool(b.kind);
    const float yl = yp + 6 + 4 * row + 6;
    widgets::line(x0, yl, x0 + 284, yl, 1, look::OUTLINE);
    const float yo = yl + 8;
    bool changed = false;
    const auto& tool = e.tools.tool;
    if (std::holds_alternative<tl::Select>(tool)) {
        const float h =
            note(i18n::tr("Click a building, army or point to edit it; drag to move it. Delete: remove it."),
                 look::OUTLINE, x0, yo);
        (void)note(i18n::tr("Wheel: zoom. Right or middle drag, or arrow keys: move the view. G grid, H hill cover, R "
                            "patrols, Home: whole map."),
                   look::OUTLINE, x0, yo + h + 18);
    } else if (std::holds_alternative<tl::Terrain>(tool)) {
        label("Surface", x0, yo + 14);
        for (uint8_t i = 0; i < 16; ++i) {
            const Rect sw{x0 + 72 * float(i % 4), yo + 22 + 40 * float(i / 4), 68, 36};
            if (display::DP > 0) widgets::note_finger_target(sw);
            const std::optional<chrome::Texture> tex = art ? art->terrain(i) : std::nullopt;
            if (tex) world_view::draw_wrapped(*tex, sw, 0, 0, sw.w, sw.h);
            else chrome::fill(sw, canvas::rgb(canvas::ground_colour(i)));
            const uint32_t st = widgets::button_state_in(sw, sw, true);
            if (i == e.terrain_code) chrome::outline(sw, 3, look::ACCENT);
            else chrome::outline(sw, 1, st & widgets::HOVERED ? look::TEXT : look::OUTLINE);
            if (st & widgets::CLICKED && e.terrain_code != i) e.terrain_code = i, changed = true;
        }
        widgets::text_fit(terrain_name(e.terrain_code), look::TEXT, x0, yo + 22 + 162 + 14, 284, 17);
        label("Brush", x0, yo + 22 + 188 + 14);
        if (auto [hit, size] = size_buttons(e.terrain_mode == 0 ? e.terrain_size : 0, x0, yo + 22 + 210, 284); hit) {
            e.terrain_mode = 0, e.terrain_size = size, changed = true;
        }
        const float yb = yo + 22 + 210 + row;
        if (widgets::toggle_button(i18n::tr("Flood fill"), e.terrain_mode == 1, {x0, yb, 140, 26 * s}))
            e.terrain_mode = 1, changed = true;
        if (widgets::toggle_button(i18n::tr("Rectangle"), e.terrain_mode == 2, {x0 + 144, yb, 140, 26 * s}))
            e.terrain_mode = 2, changed = true;
    } else if (std::holds_alternative<tl::Objects>(tool)) {
        widgets::Items classes;
        for (uint8_t c : e.palette.classes()) classes.emplace_back(c, ::editor::palette::object_class_label(c));
        if (auto c = widgets::dropdown("palette:class", e.object_class, classes, x0, yo, 284)) {
            e.object_class = uint8_t(*c);
            e.grid_scroll = 0;
            const auto& objs = e.palette.objects;
            const auto it =
                std::find_if(objs.begin(), objs.end(), [&](const auto& o) { return o.first == e.object_class; });
            if (it != objs.end()) e.object_sprite = it->second;
            changed = true;
        }
        widgets::text_fit(i18n::tr("Brush"), look::OUTLINE, x0, yo + 30 + 14, 56, 16);
        if (auto [hit, size] = size_buttons(e.object_size, x0 + 60, yo + 30, 224); hit)
            e.object_size = size, changed = true;
        std::vector<uint8_t> sprites;
        for (const auto& o : e.palette.objects)
            if (o.first == e.object_class) sprites.push_back(o.second);
        const auto chosen = std::find(sprites.begin(), sprites.end(), e.object_sprite);
        const float yg = yo + 30 + 26 * s + 6;
        const uint8_t cls = e.object_class;
        if (auto [hit, i] = sprite_grid(
                {x0, yg, 284, f.H - 26 - yg - 40}, sprites.size(), e.grid_scroll, chosen != sprites.end(),
                size_t(chosen - sprites.begin()), [&](size_t i, Rect c) { draw_object_cell(art, cls, sprites[i], c); },
                62);
            hit) {
            e.object_sprite = sprites[i], changed = true;
        }
        widgets::text(::editor::palette::object_class_label(e.object_class) + " " + std::to_string(e.object_sprite),
                      look::TEXT, x0, f.H - 36, 16);
    } else if (std::holds_alternative<tl::Erase>(tool)) {
        label("Brush", x0, yo + 14);
        if (auto [hit, size] = size_buttons(e.erase_size, x0, yo + 22, 284); hit) e.erase_size = size, changed = true;
        label("Erase", x0, yo + 22 + 26 * s + 8 + 14);
        static constexpr const char* FILTERS[] = {"Everything", "Hills, mountains, stones", "Trees and thickets"};
        const float yf = yo + 22 + 26 * s + 8 + 22;
        for (uint8_t i = 0; i < 3; ++i)
            if (widgets::toggle_button(i18n::tr(FILTERS[i]), e.erase_filter == i,
                                       {x0, yf + row * float(i), 284, 26 * s}))
                e.erase_filter = i, changed = true;
        (void)note(i18n::tr("Buildings, armies and points: select them and press Delete."), look::OUTLINE, x0,
                   yf + 3 * row);
    } else if (std::holds_alternative<tl::Building>(tool)) {
        widgets::Items kinds;
        for (uint8_t k : building_kinds(e.palette)) kinds.emplace_back(k, ::editor::palette::building_type_label(k));
        if (auto k = widgets::dropdown("palette:kind", e.building_type, kinds, x0, yo, 284)) {
            e.building_type = uint8_t(*k);
            const auto& bs = e.palette.buildings;
            const auto it =
                std::find_if(bs.begin(), bs.end(), [&](const auto& b) { return b.picture_type == e.building_type; });
            e.building_picture = it != bs.end() ? it->variant : 0;
            e.grid_scroll = 0;
            changed = true;
        }
        std::vector<::editor::palette::BuildingPicture> pictures;
        for (const auto& b : e.palette.buildings)
            if (b.picture_type == e.building_type) pictures.push_back(b);
        const auto chosen = std::find_if(pictures.begin(), pictures.end(),
                                         [&](const auto& b) { return b.variant == e.building_picture; });
        const float yg = yo + 32;
        if (auto [hit, i] = sprite_grid(
                {x0, yg, 284, f.H - 26 - yg - 40}, pictures.size(), e.grid_scroll, chosen != pictures.end(),
                size_t(chosen - pictures.begin()),
                [&](size_t i, Rect c) {
                    const auto& b = pictures[i];
                    draw_building_cell(art, b.width, b.height, b.picture_type, b.variant, c);
                },
                84);
            hit) {
            e.building_picture = pictures[i].variant, changed = true;
        }
        widgets::text_fit(i18n::tr("Click: the cell is the bottom-right corner."), look::OUTLINE, x0, f.H - 36, 284,
                          14);
    } else if (std::holds_alternative<tl::Army>(tool)) {
        (void)note(i18n::tr("Click the map to place an army; set it up in its panel."), look::OUTLINE, x0, yo);
    } else if (std::holds_alternative<tl::Point>(tool)) {
        if (widgets::toggle_button(i18n::tr("Lantern (reveals an area)"), e.point_lantern, {x0, yo, 284, 26 * s}))
            e.point_lantern = true, changed = true;
        if (widgets::toggle_button(i18n::tr("Event point"), !e.point_lantern, {x0, yo + row, 284, 26 * s}))
            e.point_lantern = false, changed = true;
        (void)note(i18n::tr("Click the map to place one."), look::OUTLINE, x0, yo + 2 * row + 4);
    } else if (const auto* start = std::get_if<tl::Start>(&tool)) {
        static constexpr const char* CLASSES[] = {"Knight", "Archmage", "Ranger"};
        (void)note(i18n::fill(i18n::tr("Click the start cell of the {class}."),
                              {{"class", i18n::tr(CLASSES[std::min<uint8_t>(start->hero_class, 2)])}}),
                   look::ACCENT, x0, yo);
    }
    if (changed) e.rebuild_tool();
}

}  // namespace ui::editor::palette_panel
