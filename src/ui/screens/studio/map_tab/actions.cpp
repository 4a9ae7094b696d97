#include "ui/screens/studio/map_tab/actions.hpp"

#include <algorithm>

#include "authoring/studio/brush/flood.hpp"
#include "authoring/studio/brush/object_brush.hpp"
#include "authoring/studio/brush/stroke.hpp"
#include "authoring/studio/map/locate.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

using map_tab::Act;
using map_tab::Cell;

void notice(std::vector<std::string>& log, std::string_view text) { log.emplace_back(i18n::tr(text)); }

std::vector<::studio::brush::ObjectRow> rows_of(::studio::Workspace& ws, const std::string& path) {
    auto rows = ws.object_rows(path);
    return rows && rows.value() ? *rows.value() : std::vector<::studio::brush::ObjectRow>();
}

}  // namespace

::studio::layers::Set Viewer::layer_set() const { return map_tab::layer_set(canvas, map_view.shown); }

void Viewer::run(const Act& act) {
    if (!map_view.shown) return;
    const ::studio::map::Built* built = map_view.current();
    if (!built) return;
    const std::string map = *map_view.shown;
    const std::string path = "maps/" + map + "/map.toml";
    const qm::qmm::Scenario& scenario = built->compiled.scenario;
    const uint32_t width = scenario.header.width, height = scenario.header.height;
    const ::studio::select::Mask* mask = canvas.only_in_selection && canvas.selection ? &*canvas.selection : nullptr;
    const ::studio::layers::Set layers = layer_set();

    if (const auto* hill = std::get_if<Act::Hill>(&act.what)) {
        const Cell centre = ::studio::brush::hill_centre(hill->cell.first, hill->cell.second, hill->size);
        if (mask && !mask->get(centre.first, centre.second))
            return notice(log, "The hill's centre is outside the selection");
        if (centre.first >= 0 && centre.second >= 0 && centre.first < int64_t(width) && centre.second < int64_t(height))
            if (const auto code = scenario.terrain_at(uint32_t(centre.first), uint32_t(centre.second));
                code && map_tab::is_water(*code))
                return notice(log, "A hill stands on land: the centre is on water");
        commit("hills", map,
               ::studio::brush::hill_edits(path, rows_of(workspace, path), centre.first, centre.second, hill->size),
               {});
    } else if (const auto* forest = std::get_if<Act::Forest>(&act.what)) {
        const auto [land, water] =
            ::studio::brush::split_water(map_view, ::studio::select::keep_inside(forest->cells, mask));
        if (!water.empty())
            log.push_back(
                i18n::fill(i18n::tr("{n} cells on water kept free: trees stand on land"), {{"n", water.size()}}));
        if (land.empty()) return;
        const auto rows = workspace.object_rows(path);
        const auto index = workspace.object_index(path);
        const std::vector<::studio::brush::ObjectRow> none;
        const auto& list = rows && rows.value() ? *rows.value() : none;
        commit("forests", map,
               ::studio::brush::forest_edits(path, list, land, canvas.forest.mode == 1, canvas.forest.family,
                                             canvas.replace_trees, canvas.brush_size,
                                             index && index.value() && rows ? index.value().get() : nullptr),
               {});
    } else if (const auto* erase = std::get_if<Act::Erase>(&act.what)) {
        const std::vector<Cell> cells = ::studio::select::keep_inside(erase->cells, mask);
        const auto rows = rows_of(workspace, path);
        std::vector<::studio::edit::Edit> edits = ::studio::brush::plant_erase_edits(path, rows, cells);
        if ((canvas.tool == map_tab::ERASER && edits.empty()) || canvas.tool == map_tab::HILLS)
            edits = ::studio::brush::hills_erase_edits(path, rows, cells);
        if (!edits.empty()) commit("erase", map, edits, {});
    } else if (const auto* gone = std::get_if<Act::DeleteBuilding>(&act.what)) {
        std::vector<::studio::brush::BuildingAt> list;
        for (const auto& [id, number] : built->compiled.names.buildings)
            if (number >= 1 && number <= scenario.buildings.size()) {
                const auto& b = scenario.buildings[number - 1];
                list.push_back({id, b.x, b.y, std::max<uint32_t>(b.width, 1), std::max<uint32_t>(b.height, 1)});
            }
        const std::vector<std::string> ids =
            ::studio::brush::building_erase_ids(list, gone->cell.first, gone->cell.second);
        if (ids.empty()) return notice(log, "No building covers that cell");
        std::vector<::studio::edit::Edit> edits;
        for (const std::string& id : ids)
            edits.push_back(::studio::edit::Edit{
                ::studio::edit::Edit::Delete{::studio::edit::Locator{path, ::studio::edit::Kind::Building, id, 0}}});
        commit("delete building", map, edits, {});
    } else if (const auto* fill = std::get_if<Act::Fill>(&act.what)) {
        auto at = workspace.open_terrain(map);
        if (!at) return;
        const auto& grid = workspace.terrains[at.value()].grid;
        const auto cells = map_tab::fill_region(grid.codes, grid.width, grid.height, fill->cell.first,
                                                fill->cell.second, canvas.terrain_code, mask);
        if (!cells) return;
        std::vector<map_tab::Painted> painted;
        for (const auto& [x, y] : *cells) painted.push_back({uint32_t(x), uint32_t(y), canvas.terrain_code});
        commit("fill", map, {}, painted);
    } else if (const auto* select = std::get_if<Act::Select>(&act.what)) {
        if (std::holds_alternative<map_tab::Shape::Wand>(select->shape.what) && !layers.pickable("terrain"))
            return notice(log, "The layer is hidden or locked: nothing is selected");
        auto made = selection::shape_mask(workspace, map, width, height, select->shape);
        if (!made) return log.push_back(made.error());
        selection::apply_shape(canvas, made.value(), select->mode);
    } else if (std::holds_alternative<Act::Deselect>(act.what)) {
        selection::set_selection(canvas, std::nullopt);
    } else if (std::holds_alternative<Act::Burn>(act.what)) {
        // A locked or hidden layer is never changed: only the pickable
        // halves burn.
        const bool trees = layers.pickable("objects"), ground = layers.pickable("terrain");
        if (!trees && !ground) return notice(log, "The layer is hidden or locked: nothing is changed");
        std::vector<::studio::edit::Edit> edits;
        if (trees) edits = ::studio::brush::burn_tree_edits(path, rows_of(workspace, path));
        std::vector<map_tab::Painted> painted;
        if (ground) {
            auto at = workspace.open_terrain(map);
            if (!at) return;
            const auto& grid = workspace.terrains[at.value()].grid;
            for (const auto& [x, y, code] : ::studio::brush::burn_cells(grid.codes, grid.width))
                painted.push_back({uint32_t(x), uint32_t(y), code});
        }
        commit("burn everything", map, edits, painted);
    } else if (const auto* paste = std::get_if<Act::CommitPaste>(&act.what)) {
        const bool changed = selection::commit(workspace, map_view, canvas, map_view.shown, layers, paste->cell.first,
                                               paste->cell.second, log);
        if (canvas.one_shot) canvas.paste_armed = canvas.one_shot = false;
        if (changed) build_request = true;
    }
}

void Viewer::commit(const std::string& label, const std::string& map, const std::vector<::studio::edit::Edit>& edits,
                    const std::vector<map_tab::Painted>& cells) {
    const std::string path = "maps/" + map + "/map.toml";
    std::optional<std::string> before;
    if (auto t = workspace.text_of(path)) before = std::move(t).value();
    const std::vector<::studio::edit::Edit> kept = edits;
    std::vector<::studio::brush::Paint> paints;
    for (const map_tab::Painted& p : cells) paints.emplace_back(p.x, p.y, p.code);
    if (auto e = ::studio::brush::commit(workspace, label, map, kept, paints)) {
        log.push_back(*e);
        return;
    }
    build_request = true;
    if (::studio::map::Built* built = map_view.current(); built && !cells.empty()) {
        auto& scenario = built->compiled.scenario;
        const uint32_t w = scenario.header.width, h = scenario.header.height;
        for (const map_tab::Painted& p : cells) {
            // The row is checked too, so a cell never lands in the next row.
            if (p.x >= w || p.y >= h) continue;
            const uint64_t i = uint64_t(p.y) * w + p.x;
            if (i < scenario.terrain.size()) scenario.terrain[i] = p.code;
        }
        map_view.touch_terrain();
    }
    map_tab::show_objects(workspace, map_view, before, kept);
}

namespace map_tab {

std::optional<std::string> apply_deferred(::studio::Workspace& ws, std::vector<Deferred>& deferred,
                                          const ::studio::edit::Edit& edit) {
    const std::string path = edit.at().file;
    std::optional<std::string> before;
    if (auto t = ws.text_of(path)) before = std::move(t).value();
    const ::studio::edit::Edit copy = edit;
    if (auto e = ws.apply(copy)) return e;
    if (auto after = ws.text_of(path); after && before)
        deferred.push_back({std::move(*before), std::move(after).value(), {edit}});
    return std::nullopt;
}

void show_objects(::studio::Workspace& ws, ::studio::map::MapView& view, const std::optional<std::string>& before,
                  const std::vector<::studio::edit::Edit>& edits) {
    if (!before || edits.empty()) return;
    auto after = ws.text_of(edits.front().at().file);
    if (!after) return;
    view.patch_objects(*before, after.value(), edits);
}

bool switch_map(::studio::map::MapView& view, Canvas& canvas, std::optional<::studio::map::Selection>& selection,
                std::string_view map) {
    if (!view.show(map)) return false;
    canvas.fit_request = true;
    canvas.hover_inside = false;
    canvas.gesture = Canvas::Gesture::None;
    canvas.drop_gesture();
    selection::set_selection(canvas, std::nullopt);
    canvas.preview.reset();
    canvas.lasso.clear();
    canvas.paste_armed = canvas.one_shot = false;
    canvas.marks.clear();
    canvas.unreached.clear();
    selection.reset();
    return true;
}

std::optional<std::vector<Cell>> fill_region(const std::vector<uint8_t>& codes, uint32_t width, uint32_t height,
                                             int64_t x, int64_t y, uint8_t code, const ::studio::select::Mask* mask) {
    if (codes.size() != uint64_t(width) * height) return std::nullopt;
    if (x < 0 || y < 0 || x >= int64_t(width) || y >= int64_t(height)) return std::nullopt;
    if (codes[size_t(y) * width + size_t(x)] == code) return std::nullopt;
    std::vector<Cell> cells = mask ? ::studio::select::flood_within(codes, width, height, x, y, *mask)
                                   : ::studio::brush::flood(codes, width, height, x, y);
    if (cells.empty()) return std::nullopt;
    return cells;
}

namespace {

template <class List>
std::optional<size_t> first_on(const List& list, int64_t x, int64_t y) {
    for (size_t i = 0; i < list.size(); ++i)
        if (int64_t(list[i].value.cell.x) == x && int64_t(list[i].value.cell.y) == y) return i;
    return std::nullopt;
}

}  // namespace

std::vector<::studio::map::Selection> stack_at(const pack_tools::compile::Compiled& compiled,
                                               const pack::map::MapFile& file, int64_t x, int64_t y) {
    std::vector<::studio::map::Selection> out;
    if (auto hit = ::studio::map::hit(compiled, file, x, y)) out.push_back(*hit);
    if (auto p = first_on(file.point, x, y)) out.push_back({::studio::map::Selection::Point{*p}});
    if (auto o = first_on(file.object, x, y)) out.push_back({::studio::map::Selection::Object{*o}});
    return out;
}

std::optional<::studio::map::Selection> pick_any(const pack_tools::compile::Compiled& compiled,
                                                 const pack::map::MapFile& file, const ::studio::layers::Set& layers,
                                                 int64_t x, int64_t y) {
    return layers.first_pickable(stack_at(compiled, file, x, y));
}

std::string sel_name(const ::studio::map::Selection& s) {
    using S = ::studio::map::Selection;
    if (std::holds_alternative<S::Hero>(s.what)) return "hero";
    if (const auto* b = std::get_if<S::Building>(&s.what)) return "building " + b->id;
    if (const auto* a = std::get_if<S::Army>(&s.what)) return "army " + a->id;
    if (const auto* p = std::get_if<S::Point>(&s.what)) return "point #" + std::to_string(p->index + 1);
    return "object #" + std::to_string(std::get<S::Object>(s.what).index + 1);
}

void only_in_selection(Checkbox& ui, Canvas& canvas, bool area_enabled) {
    const bool enabled = area_enabled && canvas.selection.has_value();
    bool value = canvas.only_in_selection;
    const bool hovered = ui.checkbox(i18n::tr("Only in selection"), value, enabled);
    if (enabled) canvas.only_in_selection = value;
    if (hovered)
        ui.tooltip(enabled ? i18n::tr("Paint, erase, fill, scatter and stamp act only on the selected cells")
                           : i18n::tr("Select cells first: M, L or W"));
}

}  // namespace map_tab

}  // namespace ui::studio
