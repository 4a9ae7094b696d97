#include "ui/screens/studio/selection/selection.hpp"

#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"

namespace ui::studio::selection {

namespace {

using ::studio::select::Mask;

// The shown map's size in cells, when its build is there.
std::optional<std::pair<uint32_t, uint32_t>> size_of(const ::studio::map::MapView& view) {
    const ::studio::map::Built* b = view.current();
    if (!b) return std::nullopt;
    return std::pair<uint32_t, uint32_t>{b->compiled.scenario.header.width, b->compiled.scenario.header.height};
}

bool needs_selection(const map_tab::Canvas& canvas, const std::optional<std::string>& map, Log& log) {
    if (map && canvas.selection) return true;
    say(log, "Select cells first: M, L or W");
    return false;
}

// The cells of a rectangle, row by row.
std::vector<Cell> rect_cells(int64_t x, int64_t y, uint32_t w, uint32_t h) {
    std::vector<Cell> out;
    out.reserve(size_t(w) * h);
    for (uint32_t j = 0; j < h; ++j)
        for (uint32_t i = 0; i < w; ++i) out.emplace_back(x + i, y + j);
    return out;
}

}  // namespace

::studio::region::Target target_of(const ::studio::layers::Set& layers) {
    ::studio::region::Target t;
    t.terrain = layers.pickable("terrain");
    t.objects = layers.pickable("objects");
    t.buildings = layers.pickable("buildings");
    t.armies = layers.pickable("armies");
    t.points = layers.pickable("points");
    return t;
}

Cell origin_of(const Mask& mask) {
    const auto b = mask.bounds();
    return b ? Cell{b->x0, b->y0} : Cell{0, 0};
}

::studio::layers::Set set_of(const map_tab::Canvas& canvas, const std::optional<std::string>& map) {
    return map_tab::layer_set(canvas, map);
}

void set_selection(map_tab::Canvas& canvas, std::optional<Mask> mask) {
    if (mask && mask->is_empty()) mask.reset();
    canvas.outline = mask ? mask->outline() : std::vector<::studio::select::Segment>();
    canvas.selection = std::move(mask);
}

void select_all(const ::studio::map::MapView& view, map_tab::Canvas& canvas) {
    if (const auto s = size_of(view)) set_selection(canvas, Mask::all(s->first, s->second));
}

void invert(const ::studio::map::MapView& view, map_tab::Canvas& canvas) {
    const auto s = size_of(view);
    if (!s) return;
    Mask m = canvas.selection && canvas.selection->width == s->first && canvas.selection->height == s->second
                 ? *canvas.selection
                 : Mask::empty(s->first, s->second);
    for (uint8_t& b : m.bits) b = b ? 0 : 1;
    set_selection(canvas, std::move(m));
}

base::Result<Mask, std::string> shape_mask(::studio::Workspace& ws, std::string_view map, uint32_t w, uint32_t h,
                                           const map_tab::Shape& shape) {
    if (const auto* r = std::get_if<map_tab::Shape::Rect>(&shape.what))
        return Mask::of_rect(
            w, h, ::studio::geometry::CellRect::spanning(r->from.first, r->from.second, r->to.first, r->to.second));
    if (const auto* l = std::get_if<map_tab::Shape::Lasso>(&shape.what)) {
        std::vector<::studio::select::Point> points;
        for (const auto& p : l->points)
            if (std::isfinite(p.first) && std::isfinite(p.second)) points.push_back(p);
        return Mask::of_polygon(w, h, points);
    }
    const auto& wand = std::get<map_tab::Shape::Wand>(shape.what);
    auto at = ws.open_terrain(map);
    if (!at) return base::err(at.error());
    const auto& grid = ws.terrains[at.value()].grid;
    return Mask::of_wand(grid.codes, w, h, wand.cell.first, wand.cell.second, wand.contiguous);
}

void apply_shape(map_tab::Canvas& canvas, const Mask& mask, ::studio::select::Combine mode) {
    Mask base = canvas.selection ? *canvas.selection : Mask::empty(mask.width, mask.height);
    base.combine(mask, mode);
    set_selection(canvas, std::move(base));
}

void copy(::studio::Workspace& ws, map_tab::Canvas& canvas, const std::optional<std::string>& map,
          const ::studio::layers::Set& layers, Log& log) {
    if (!needs_selection(canvas, map, log)) return;
    auto clip = ::studio::region::copy_selection(ws, *map, *canvas.selection, target_of(layers));
    if (!clip) {
        log.push_back(clip.error());
        return;
    }
    const Cell origin = origin_of(*canvas.selection);
    canvas.anchor_x = origin.first, canvas.anchor_y = origin.second;
    canvas.clip = std::move(clip).value();
    canvas.paste_armed = canvas.one_shot = canvas.paste_is_stamp = false;
    log.push_back(i18n::fill(i18n::tr("Copied {n} cells"), {{"n", canvas.selection->count()}}));
}

bool cut(::studio::Workspace& ws, ::studio::map::MapView& view, map_tab::Canvas& canvas,
         const std::optional<std::string>& map, const ::studio::layers::Set& layers, Log& log) {
    if (!needs_selection(canvas, map, log)) return false;
    const ::studio::region::Target target = target_of(layers);
    auto clip = ::studio::region::cut(ws, *map, *canvas.selection, target);
    if (!clip) {
        log.push_back(clip.error());
        return false;
    }
    const Cell origin = origin_of(*canvas.selection);
    canvas.anchor_x = origin.first, canvas.anchor_y = origin.second;
    canvas.clip = std::move(clip).value();
    canvas.paste_armed = canvas.one_shot = canvas.paste_is_stamp = false;
    clear_repaint(ws, view, *map, *canvas.selection, target);
    log.push_back(i18n::fill(i18n::tr("Cut {n} cells"), {{"n", canvas.selection->count()}}));
    return true;
}

bool erase(::studio::Workspace& ws, ::studio::map::MapView& view, map_tab::Canvas& canvas,
           const std::optional<std::string>& map, const ::studio::layers::Set& layers, Log& log) {
    if (!map || !canvas.selection) return false;
    const ::studio::region::Target target = target_of(layers);
    auto n = ::studio::region::clear(ws, *map, *canvas.selection, target, "delete");
    if (!n) {
        log.push_back(n.error());
        return false;
    }
    clear_repaint(ws, view, *map, *canvas.selection, target);
    if (n.value() > 0) log.push_back(i18n::fill(i18n::tr("Deleted {n} objects"), {{"n", n.value()}}));
    return true;
}

void arm_paste(map_tab::Canvas& canvas, Log& log) {
    if (!canvas.clip) {
        say(log, "Nothing copied yet: select cells and press Ctrl+C");
        return;
    }
    canvas.paste_armed = canvas.one_shot = true;
}

bool commit(::studio::Workspace& ws, ::studio::map::MapView& view, map_tab::Canvas& canvas,
            const std::optional<std::string>& map, const ::studio::layers::Set& layers, int64_t x, int64_t y,
            Log& log) {
    if (!canvas.clip || !map) return false;
    const ::studio::region::Clip& clip = *canvas.clip;
    ::studio::region::Target target = target_of(layers);
    size_t outside = 0;
    if (canvas.tool == map_tab::STAMP && canvas.paste_is_stamp && canvas.only_in_selection && canvas.selection) {
        target.mask = *canvas.selection;
        for (const Cell& c : rect_cells(x, y, clip.width, clip.height))
            if (!canvas.selection->get(c.first, c.second)) ++outside;
    }
    auto n = ::studio::region::paste_to(ws, *map, clip, x, y, target);
    if (!n) {
        log.push_back(n.error());
        return false;
    }
    log.push_back(i18n::fill(i18n::tr("Pasted {n} objects"), {{"n", n.value()}}));
    if (outside > 0)
        log.push_back(i18n::fill(i18n::tr("{n} cells outside the selection were not pasted"), {{"n", outside}}));
    repaint_terrain(ws, view, *map, rect_cells(x, y, clip.width, clip.height));
    return true;
}

void save_stamp(::studio::Workspace& ws, map_tab::Canvas& canvas, const std::optional<std::string>& map,
                const ::studio::layers::Set& layers, std::string_view name, Log& log) {
    if (!needs_selection(canvas, map, log)) return;
    const std::string trimmed(search::unicode::trim(name));
    auto clip = ::studio::region::copy_selection(ws, *map, *canvas.selection, target_of(layers));
    if (!clip) {
        log.push_back(clip.error());
        return;
    }
    if (auto e = ::studio::region::save_stamp(ws.root, trimmed, clip.value())) {
        log.push_back(*e);
        return;
    }
    log.push_back(i18n::fill(i18n::tr("Saved the stamp {name}"), {{"name", trimmed}}));
    canvas.stamps.reset();
}

void repaint_terrain(::studio::Workspace& ws, ::studio::map::MapView& view, std::string_view map,
                     const std::vector<Cell>& cells) {
    auto at = ws.open_terrain(map);
    if (!at) return;
    const auto& grid = ws.terrains[at.value()].grid;
    ::studio::map::Built* built = view.current();
    if (!built) return;
    auto& scenario = built->compiled.scenario;
    const uint64_t width = scenario.header.width;
    for (const auto& [x, y] : cells) {
        if (x < 0 || y < 0 || x >= int64_t(grid.width) || y >= int64_t(grid.height)) continue;
        if (uint64_t(x) >= width) continue;
        const uint64_t i = uint64_t(x) + width * uint64_t(y);
        if (i < scenario.terrain.size()) scenario.terrain[i] = grid.codes[size_t(y) * grid.width + size_t(x)];
    }
    view.touch_terrain();
}

void clear_repaint(::studio::Workspace& ws, ::studio::map::MapView& view, std::string_view map, const Mask& mask,
                   const ::studio::region::Target& target) {
    if (!target.terrain) return;
    std::vector<Cell> cells;
    for (const Cell& c : mask.cells())
        if (target.cell_ok(c.first, c.second)) cells.push_back(c);
    repaint_terrain(ws, view, map, cells);
}

float ants_phase(double seconds) { return float(std::fmod(12.0 * seconds, 8.0)); }

void draw_ants(Painter& painter, const canvas::Cam& cam, const std::vector<::studio::select::Segment>& outline,
               float ppp, double seconds) {
    if (outline.empty()) return;
    const float p = ants_phase(seconds);
    const float k = ppp > 0 ? ppp : 1;
    const auto point = [&](int32_t cx, int32_t cy) {
        const auto [x, y] = cam.screen_of(cx, cy);
        return shell::Vec2{x / k, y / k};
    };
    constexpr shell::Color LIGHT{244 / 255.0f, 244 / 255.0f, 244 / 255.0f, 1},
        DARK{24 / 255.0f, 24 / 255.0f, 24 / 255.0f, 1};
    for (const auto& s : outline) {
        const shell::Vec2 a = point(s[0], s[1]), b = point(s[2], s[3]);
        painter.dashed_line(a, b, 1, 4, 4, p, LIGHT);
        painter.dashed_line(a, b, 1, 4, 4, p + 4, DARK);
    }
}

}  // namespace ui::studio::selection
