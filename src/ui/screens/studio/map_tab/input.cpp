#include "ui/screens/studio/map_tab/input.hpp"

#include <algorithm>
#include <cmath>

#include "authoring/pack_tools/compile/objects.hpp"
#include "authoring/studio/brush/object_brush.hpp"
#include "authoring/studio/brush/stroke.hpp"
#include "authoring/studio/map/locate.hpp"
#include "authoring/studio/story/steps.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio::map_tab {

namespace {

using ::studio::map::Selection;
using Combine = ::studio::select::Combine;

bool inside(Cell c, uint32_t w, uint32_t h) {
    return c.first >= 0 && c.second >= 0 && c.first < int64_t(w) && c.second < int64_t(h);
}

// The cell under a position in points.
Cell cell_of_point(const Canvas& c, Point p) {
    const auto [x, y] = c.cam.cell_at(p.first * c.pixels_per_point, p.second * c.pixels_per_point);
    return {x, y};
}

// A position in points as fractional cells, not floored.
std::pair<double, double> fraction_of(const Canvas& c, Point p) {
    const Cam& cam = c.cam;
    return {
        double(cam.cx) + (double(p.first) * c.pixels_per_point - (cam.x + cam.w * 0.5)) / (canvas::CELL_W * cam.zoom),
        double(cam.cy) + (double(p.second) * c.pixels_per_point - (cam.y + cam.h * 0.5)) / (canvas::CELL_H * cam.zoom)};
}

const pack::map::MapFile* map_file(const Viewer& v) {
    if (!v.built_package || !v.map_view.shown) return nullptr;
    const auto it = v.built_package->maps.find(*v.map_view.shown);
    return it != v.built_package->maps.end() && it->second.map ? &*it->second.map : nullptr;
}

std::string map_path(const Viewer& v) { return "maps/" + *v.map_view.shown + "/map.toml"; }

// The frame's context for the tools.
struct Ctx {
    Viewer& v;
    Canvas& c;
    const Input& in;
    Results& out;
    const ::studio::map::Built& built;
    uint32_t w, h;
    std::optional<Cell> hover;  // inside or not
    std::optional<Cell> press;
    ::studio::layers::Set layers;

    bool hover_inside() const { return hover && inside(*hover, w, h); }
    bool primary_drag_start() const { return in.drag_started && in.primary; }
    bool primary_dragged() const { return in.dragged && in.primary; }
};

// Object drop: the move edit of the held object to its current cell.
void drop(Ctx& x, const Selection& object, Cell to) {
    const pack::map::MapFile* file = map_file(x.v);
    if (!file) return;
    const std::string path = map_path(x.v);
    const auto at = ::studio::map::locator_now(x.v.workspace, path, *file, object);
    if (!at) return selection::say(x.v.log, "This object has no table in the file");
    const ::studio::edit::Edit edit{::studio::edit::Edit::Move{*at, int32_t(to.first), int32_t(to.second)}};
    if (auto e = apply_deferred(x.v.workspace, x.out.moves, edit)) {
        x.v.log.push_back(*e);
        x.c.gesture = Canvas::Gesture::None;
        return;
    }
    x.v.build_request = true;
    x.c.gesture = Canvas::Gesture::Moved;
    x.c.held = object;
    x.c.held_cell = to;
}

void select_tool(Ctx& x) {
    Canvas& c = x.c;
    const pack::map::MapFile* file = map_file(x.v);
    if (x.primary_drag_start()) {
        c.gesture = Canvas::Gesture::None;
        // The drag takes what a click selects: the current selection when
        // it stands in the press cell's stack on a pickable layer.
        if (x.press && file && x.v.selection && x.layers.allows(*x.v.selection)) {
            const auto stack = stack_at(x.built.compiled, *file, x.press->first, x.press->second);
            if (std::find(stack.begin(), stack.end(), *x.v.selection) != stack.end())
                if (const auto cell = ::studio::map::cell_of(*file, *x.v.selection)) {
                    c.gesture = Canvas::Gesture::Dragging;
                    c.held = *x.v.selection;
                    c.held_from = *cell;
                    c.grab = std::holds_alternative<Selection::Building>(x.v.selection->what)
                                 ? Cell{x.press->first - cell->first, x.press->second - cell->second}
                                 : Cell{0, 0};
                    c.held_cell = *cell;
                }
        }
    }
    if (x.primary_dragged() && c.gesture == Canvas::Gesture::Dragging && x.in.hover && x.hover)
        c.held_cell = {x.hover->first - c.grab.first, x.hover->second - c.grab.second};
    if (x.in.drag_stopped && c.gesture == Canvas::Gesture::Dragging) {
        c.gesture = Canvas::Gesture::None;
        if (c.held && c.held_cell != c.held_from) {
            if (!inside(c.held_cell, x.w, x.h)) selection::say(x.v.log, "Outside the map: the move is not made");
            else drop(x, *c.held, c.held_cell);
        }
    }
    if (x.in.clicked) {
        if (file && x.hover_inside()) {
            auto stack = stack_at(x.built.compiled, *file, x.hover->first, x.hover->second);
            std::stable_sort(stack.begin(), stack.end(), [&](const Selection& a, const Selection& b) {
                return (::studio::layers::layer_of(a) == x.layers.active) >
                       (::studio::layers::layer_of(b) == x.layers.active);
            });
            if (auto first = x.layers.first_pickable(stack)) {
                x.out.sel = Results::Sel::Select;
                x.out.chosen = std::move(first);
            } else {
                x.out.sel = Results::Sel::Clear;
            }
        } else {
            x.out.sel = Results::Sel::Clear;
        }
    }
}

void click_to_move(Ctx& x) {
    Canvas& c = x.c;
    if (c.gesture == Canvas::Gesture::Dragging && x.hover_inside())
        c.held_cell = {x.hover->first - c.grab.first, x.hover->second - c.grab.second};
    const pack::map::MapFile* file = map_file(x.v);
    if (!x.in.clicked || !x.hover_inside() || !file) return;
    if (c.gesture != Canvas::Gesture::Dragging) {
        // Picked as the Select tool picks: hidden and locked layers keep theirs.
        const auto object = pick_any(x.built.compiled, *file, x.layers, x.hover->first, x.hover->second);
        if (!object) return;
        const auto cell = ::studio::map::cell_of(*file, *object);
        if (!cell) return;
        c.gesture = Canvas::Gesture::Dragging;
        c.held = *object;
        c.held_from = c.held_cell = *cell;
        c.grab = {x.hover->first - cell->first, x.hover->second - cell->second};
        return;
    }
    c.gesture = Canvas::Gesture::None;
    if (c.held && inside(c.held_cell, x.w, x.h) && c.held_cell != c.held_from) drop(x, *c.held, c.held_cell);
}

// Painted terrain of one brush step.
void paint_cells(Ctx& x, std::vector<Cell> cells) {
    Viewer& v = x.v;
    Canvas& c = x.c;
    if (!x.layers.pickable("terrain")) {
        if (!c.stroke_warned) selection::say(v.log, "The layer is hidden or locked: nothing is painted");
        c.stroke_warned = true;
        return;
    }
    if (c.only_in_selection && c.selection) cells = ::studio::select::keep_inside(cells, &*c.selection);
    const std::string& map = *v.map_view.shown;
    const auto at = v.workspace.open_terrain(map);
    if (!at) return v.log.push_back(at.error());
    const auto& grid = v.workspace.terrains[at.value()].grid;
    const bool changes = std::any_of(cells.begin(), cells.end(), [&](const Cell& k) {
        return inside(k, grid.width, grid.height) &&
               grid.codes[size_t(k.second) * grid.width + size_t(k.first)] != c.terrain_code;
    });
    c.stroke_open = true;
    if (auto e = v.workspace.paint(map, cells, c.terrain_code)) return v.log.push_back(*e);
    if (!changes) return;
    for (const Cell& k : cells)
        if (inside(k, x.w, x.h)) {
            x.out.painted.push_back({uint32_t(k.first), uint32_t(k.second), c.terrain_code});
            c.changed_cells.emplace_back(uint32_t(k.first), uint32_t(k.second), c.terrain_code);
        }
    c.stroke_painted = true;
    v.build_request = true;
}

void end_paint(Ctx& x) {
    Canvas& c = x.c;
    if (c.stroke_open) x.v.workspace.paint_end();
    if (c.stroke_painted) c.redraw_request = true;
    c.stroke_open = c.stroke_painted = c.stroke_warned = false;
}

std::optional<uint8_t> terrain_at(const Ctx& x, Cell k) {
    if (!inside(k, x.w, x.h)) return std::nullopt;
    return x.built.compiled.scenario.terrain_at(uint32_t(k.first), uint32_t(k.second));
}

void brush_tool(Ctx& x) {
    Canvas& c = x.c;
    if (x.primary_drag_start() && x.press) {
        if (x.in.alt) {
            x.out.eyedropper = terrain_at(x, *x.press);
        } else {
            paint_cells(x, ::studio::brush::footprint(x.press->first, x.press->second, c.brush_size, c.round_brush));
            c.last_stroke_cell = *x.press;
        }
    } else if (x.primary_dragged() && c.last_stroke_cell && x.hover_inside()) {
        paint_cells(x, ::studio::brush::stroke(c.last_stroke_cell->first, c.last_stroke_cell->second, x.hover->first,
                                               x.hover->second, c.brush_size, c.round_brush));
        c.last_stroke_cell = *x.hover;
    }
    if (x.in.clicked && x.hover_inside()) {
        if (x.in.alt) {
            x.out.eyedropper = terrain_at(x, *x.hover);
        } else {
            const Cell from = x.in.shift && c.last_stroke_cell ? *c.last_stroke_cell : *x.hover;
            paint_cells(x, ::studio::brush::stroke(from.first, from.second, x.hover->first, x.hover->second,
                                                   c.brush_size, c.round_brush));
            c.last_stroke_cell = *x.hover;
            end_paint(x);
        }
    }
    if (x.in.drag_stopped) end_paint(x);
}

void add_line(Ctx& x, Cell from, Cell to) {
    Canvas& c = x.c;
    if (!c.stroke) c.stroke.emplace();
    for (const Cell& k : ::studio::brush::line_cells(from.first, from.second, to.first, to.second))
        for (const Cell& f : ::studio::brush::footprint(k.first, k.second, c.brush_size, c.round_brush))
            if (inside(f, x.w, x.h) && c.stroke_taken.insert(f).second) c.stroke->cells.push_back(f);
}

void start_stroke(Canvas& c) {
    c.stroke_seed = c.stroke_seed * 6364136223846793005ull + 1442695040888963407ull;
    c.stroke.emplace();
    c.stroke_taken.clear();
}

void end_stroke(Ctx& x) {
    Canvas& c = x.c;
    std::optional<Stroke> done = std::move(c.stroke);
    c.stroke.reset();
    c.stroke_taken.clear();
    if (!done || done->cells.empty()) return;
    if (c.tool == ERASER || c.erase_option) x.out.act = Act{Act::Erase{std::move(done->cells)}};
    else x.out.act = Act{Act::Forest{::studio::brush::scatter(done->cells, c.density, c.stroke_seed)}};
}

void plant_tool(Ctx& x) {
    Canvas& c = x.c;
    if (x.primary_drag_start()) {
        start_stroke(c);
        if (x.press) {
            add_line(x, *x.press, *x.press);
            c.last_stroke_cell = *x.press;
        }
    } else if (x.primary_dragged() && c.last_stroke_cell && x.hover_inside()) {
        add_line(x, *c.last_stroke_cell, *x.hover);
        c.last_stroke_cell = *x.hover;
    }
    if (x.in.clicked) {
        const std::optional<Cell> last = c.last_stroke_cell;
        start_stroke(c);
        if (x.hover_inside()) {
            add_line(x, x.in.shift && last ? *last : *x.hover, *x.hover);
            c.last_stroke_cell = *x.hover;
        }
        end_stroke(x);
    } else if (x.in.drag_stopped) {
        end_stroke(x);
    }
}

void marquee_tool(Ctx& x, Combine mode) {
    Canvas& c = x.c;
    if (x.primary_drag_start()) {
        c.marquee_dragging = x.press.has_value();
        if (x.press) c.marquee_start = *x.press;
    }
    if (x.primary_dragged())
        c.preview = c.marquee_dragging && x.hover_inside() ? std::optional<Preview>(Preview{c.marquee_start, *x.hover})
                                                           : std::nullopt;
    if (x.in.drag_stopped) {
        c.preview.reset();
        if (c.marquee_dragging && x.in.hover && x.hover) {
            const Cell end{std::clamp<int64_t>(x.hover->first, 0, int64_t(x.w) - 1),
                           std::clamp<int64_t>(x.hover->second, 0, int64_t(x.h) - 1)};
            x.out.act = Act{Act::Select{Shape{Shape::Rect{c.marquee_start, end}}, mode}};
        }
        c.marquee_dragging = false;
    }
    if (x.in.clicked && mode == Combine::Replace) x.out.act = Act{Act::Deselect{}};
}

void lasso_tool(Ctx& x, Combine mode) {
    Canvas& c = x.c;
    if (x.primary_drag_start()) {
        c.lasso.clear();
        if (x.in.origin) c.lasso.push_back(fraction_of(c, *x.in.origin));
    }
    if (x.primary_dragged() && x.in.hover) c.lasso.push_back(fraction_of(c, *x.in.hover));
    if (x.in.drag_stopped) {
        std::vector<std::pair<double, double>> points = std::move(c.lasso);
        c.lasso.clear();
        if (points.size() > 2) x.out.act = Act{Act::Select{Shape{Shape::Lasso{std::move(points)}}, mode}};
    }
}

void tool_input(Ctx& x) {
    Canvas& c = x.c;
    const Combine mode = mode_of(x.in.shift, x.in.alt, c.selection_mode);
    switch (c.tool) {
        case SELECT: return select_tool(x);
        case ARMY:
        case POINT:
        case OBJECT:
        case BUILDING:
            if (!x.in.clicked || !x.hover_inside()) return;
            if (c.tool == BUILDING && c.erase_option) x.out.act = Act{Act::DeleteBuilding{*x.hover}};
            else x.out.place = *x.hover;
            return;
        case BRUSH: return brush_tool(x);
        case HILLS:
            if (!x.in.clicked || !x.hover_inside()) return;
            if (c.erase_option) x.out.act = Act{Act::Erase{{*x.hover}}};
            else if (!hill_fits(*x.hover, c.brush_size, x.w, x.h))
                selection::say(x.v.log, "The brush square reaches outside the map");
            else x.out.act = Act{Act::Hill{*x.hover, c.brush_size}};
            return;
        case FOREST:
        case ERASER: return plant_tool(x);
        case FILL:
            if (x.in.clicked && x.hover_inside()) x.out.act = Act{Act::Fill{*x.hover}};
            return;
        case MARQUEE: return marquee_tool(x, mode);
        case LASSO: return lasso_tool(x, mode);
        case WAND:
            if (x.in.clicked && x.hover_inside())
                x.out.act = Act{Act::Select{Shape{Shape::Wand{*x.hover, c.contiguous}}, mode}};
            return;
        case EYEDROPPER:
            if (x.in.clicked && x.hover_inside()) x.out.eyedropper = terrain_at(x, *x.hover);
            return;
        default: return;
    }
}

// Sets the key of an inline-table row, in place when it is there.
void set_key(::studio::story::Row& row, const std::string& key, ::studio::story::Row value) {
    for (auto& [k, v] : row.entries)
        if (k == key) {
            v = std::move(value);
            return;
        }
    row.entries.emplace_back(key, std::move(value));
}

// Both corners kept inside the map: a press left of it must not shift the area.
Cell clamped(Cell k, uint32_t w, uint32_t h) {
    return {std::clamp<int64_t>(k.first, 0, std::max<int64_t>(int64_t(w) - 1, 0)),
            std::clamp<int64_t>(k.second, 0, std::max<int64_t>(int64_t(h) - 1, 0))};
}

void map_pick(Ctx& x) {
    Viewer& v = x.v;
    const story_forms::PickRequest& req = *v.pick_request;
    std::optional<std::pair<Cell, Cell>> picked;
    if (req.area) {
        if (x.primary_drag_start() && x.press) x.c.pick_start = *x.press;
        if (x.in.drag_stopped) {
            if (x.c.pick_start && x.hover_inside()) picked = {*x.c.pick_start, *x.hover};
            x.c.pick_start.reset();
        } else if (x.in.clicked && x.hover_inside()) {
            picked = {*x.hover, *x.hover};
        }
    } else if (x.in.clicked && x.hover_inside()) {
        picked = {*x.hover, *x.hover};
    }
    if (!picked) return;
    const story_forms::PickRequest request = std::move(*v.pick_request);
    v.pick_request.reset();
    const auto text = v.workspace.text_of(request.file);
    if (!text) return v.log.push_back(text.error());
    auto draft = ::studio::story::trigger_draft(text.value(), request.trigger);
    if (!draft) return selection::say(v.log, "The trigger's text is not readable.");
    const Cell a = clamped(picked->first, x.w, x.h), b = clamped(picked->second, x.w, x.h);
    const ::studio::story::Row value = request.area ? ::studio::story::area_value(a.first, a.second, b.first, b.second)
                                                    : ::studio::story::cell_value({a.first, a.second});
    std::vector<::studio::doc::DocEdit> edits;
    using ::studio::story::Section;
    if (request.section == Section::When) {
        set_key(draft->when, request.key, value);
        edits.push_back(::studio::story::set_when(request.trigger, draft->when));
    } else {
        const bool is_if = request.section == Section::If;
        std::vector<::studio::story::Row>& rows = is_if ? draft->if_rows : draft->then_rows;
        if (!request.row || *request.row >= rows.size()) return selection::say(v.log, "The pick lost its row.");
        set_key(rows[*request.row], request.key, value);
        edits = ::studio::story::set_trigger_list(request.trigger, is_if ? "if" : "then", rows, false);
    }
    if (auto e = v.workspace.apply_doc(request.file, "map pick", edits)) return v.log.push_back(*e);
    v.build_request = true;
}

}  // namespace

float wheel_of(float raw) { return frame_input::HELD.slot() ? 0 : raw; }

float fit_zoom(float vw, float vh, uint32_t w, uint32_t h) {
    if (w == 0 || h == 0 || !(vw > 0) || !(vh > 0)) return 1;
    return std::clamp(std::min(vw / (float(w) * canvas::CELL_W), vh / (float(h) * canvas::CELL_H)), MIN_ZOOM, MAX_ZOOM);
}

Combine mode_of(bool shift, bool alt, uint8_t strip_mode) {
    if (shift != alt) return shift ? Combine::Add : Combine::Subtract;
    return strip_mode == 1 ? Combine::Add : strip_mode == 2 ? Combine::Subtract : Combine::Replace;
}

bool hill_fits(Cell cell, uint32_t size, uint32_t width, uint32_t height) {
    const ::studio::geometry::CellRect r = ::studio::geometry::CellRect::brush(cell.first, cell.second, size);
    return r.x0 >= 0 && r.y0 >= 0 && int64_t(r.x1) < int64_t(width) && int64_t(r.y1) < int64_t(height);
}

bool camera(Canvas& c, uint32_t w, uint32_t h, const Input& in, float ppp, const std::array<float, 4>& rect) {
    Cam& cam = c.cam;
    cam.x = rect[0] * ppp, cam.y = rect[1] * ppp, cam.w = rect[2] * ppp, cam.h = rect[3] * ppp;
    if (!cam.valid || c.fit_request) {
        cam.valid = true;
        c.fit_request = false;
        cam.cx = float(w) * 0.5f, cam.cy = float(h) * 0.5f;
        cam.zoom = fit_zoom(cam.w, cam.h, w, h);
    }
    if (c.centre_request) {
        cam.cx = c.centre_request->first, cam.cy = c.centre_request->second;
        c.centre_request.reset();
    }
    if (in.hovered && in.ctrl && in.wheel != 0 && in.hover) {
        const float old = cam.zoom;
        const float fresh = std::clamp(old * std::pow(1.4142135f, in.wheel), MIN_ZOOM, MAX_ZOOM);
        const float px = in.hover->first * ppp - (cam.x + cam.w * 0.5f),
                    py = in.hover->second * ppp - (cam.y + cam.h * 0.5f);
        cam.cx += px / (canvas::CELL_W * old) - px / (canvas::CELL_W * fresh);
        cam.cy += py / (canvas::CELL_H * old) - py / (canvas::CELL_H * fresh);
        cam.zoom = fresh;
    }
    const bool pans = in.dragged && (in.middle || in.secondary || (in.primary && (c.tool == HAND || in.space)));
    if (pans) {
        cam.cx += in.delta.first * ppp / (-canvas::CELL_W * cam.zoom);
        cam.cy += in.delta.second * ppp / (-canvas::CELL_H * cam.zoom);
    }
    cam.cx = std::clamp(cam.cx, 0.0f, float(w));
    cam.cy = std::clamp(cam.cy, 0.0f, float(h));
    return pans;
}

void canvas_input(Viewer& v, const Input& in, const std::array<float, 4>& rect, Results& out) {
    const ::studio::map::Built* built = v.map_view.current();
    if (!built || !v.map_view.shown) return;
    Canvas& c = v.canvas;
    const uint32_t w = built->compiled.scenario.header.width, h = built->compiled.scenario.header.height;
    out.panned = camera(c, w, h, in, c.pixels_per_point, rect);
    if (in.secondary_click && (c.tool == ARMY || c.tool == POINT || c.tool == BUILDING)) out.to_select = true;

    Ctx x{v, c, in, out, *built, w, h, std::nullopt, std::nullopt, v.layer_set()};
    if (in.hover) x.hover = cell_of_point(c, *in.hover);
    else if (c.cursor_override) x.hover = *c.cursor_override;
    if (in.interact) x.press = cell_of_point(c, *in.interact);
    c.hover_inside = x.hover_inside();
    if (x.hover) c.hover_x = int32_t(x.hover->first), c.hover_y = int32_t(x.hover->second);

    if (out.panned) return;
    if (v.pick_request) return map_pick(x);
    if (c.paste_armed && c.clip) {
        if (in.clicked && x.hover_inside()) out.act = Act{Act::CommitPaste{*x.hover}};
        return;
    }
    if (c.move_option) return click_to_move(x);
    tool_input(x);
}

void place_at(Viewer& v, Cell cell) {
    Canvas& c = v.canvas;
    if (!v.map_view.shown) return;
    const std::string_view layer = c.tool == ARMY     ? "armies"
                                   : c.tool == POINT  ? "points"
                                   : c.tool == OBJECT ? "objects"
                                                      : "buildings";
    if (!v.layer_set().pickable(layer))
        return selection::say(v.log, "The layer is hidden or locked: nothing is placed");
    const std::string map = *v.map_view.shown, path = "maps/" + map + "/map.toml";
    const ::studio::edit::Kind kind = c.tool == ARMY     ? ::studio::edit::Kind::Army
                                      : c.tool == POINT  ? ::studio::edit::Kind::Point
                                      : c.tool == OBJECT ? ::studio::edit::Kind::Object
                                                         : ::studio::edit::Kind::Building;
    const auto count = v.workspace.with_spans(path, [&](const ::studio::edit::SpanList& spans) {
        return size_t(std::count_if(spans.begin(), spans.end(), [&](const auto& s) { return s.first.kind == kind; }));
    });
    const size_t index = count ? count.value() : 0;
    if (c.tool == BUILDING && !c.ignore_mountains) {
        const auto size =
            pack_tools::compile::default_footprint(c.building_type).value_or(std::array<uint32_t, 2>{1, 1});
        if (const auto rows = v.workspace.object_rows(path); rows && rows.value())
            if (::studio::brush::covers_mountains(*rows.value(), cell.first, cell.second, size[0], size[1]))
                selection::say(v.log, "Warning: the building covers a mountain (placed anyway)");
    }
    ::studio::place::Item item;
    item.x = uint32_t(cell.first), item.y = uint32_t(cell.second);
    if (c.tool == ARMY) item.what = ::studio::place::Item::Army{c.army_model};
    else if (c.tool == POINT) item.what = ::studio::place::Item::Point{};
    else if (c.tool == OBJECT) item.what = ::studio::place::Item::Object{c.object_kind};
    else item.what = ::studio::place::Item::Building{c.building_type};
    std::optional<std::string> before;
    if (auto t = v.workspace.text_of(path)) before = std::move(t).value();
    auto placed = v.workspace.place(map, item);
    if (!placed) return v.log.push_back(placed.error());
    Selection chosen;
    if (c.tool == ARMY) chosen.what = Selection::Army{placed.value().value_or(std::string())};
    else if (c.tool == BUILDING) chosen.what = Selection::Building{placed.value().value_or(std::string())};
    else if (c.tool == POINT) chosen.what = Selection::Point{index};
    else chosen.what = Selection::Object{index};
    if (c.tool == OBJECT)
        show_objects(
            v.workspace, v.map_view, before,
            {::studio::edit::Edit{::studio::edit::Edit::Add{::studio::edit::Locator{path, kind, std::nullopt, index},
                                                            ::studio::place::fragment(map, item, std::nullopt)}}});
    v.log.push_back(i18n::fill(i18n::tr("Added {what} at ({x}, {y})"),
                               {{"what", sel_name(chosen)}, {"x", cell.first}, {"y", cell.second}}));
    v.build_request = true;
    v.select(chosen);
}

}  // namespace ui::studio::map_tab
