#include "ui/screens/studio/selection/selection.hpp"

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"

namespace ui::studio::selection {

namespace {

// The shown map's size in cells, when its build is there.
std::optional<std::pair<uint32_t, uint32_t>> size_of(const ::studio::map::MapView& view) {
    const ::studio::map::Built* b = view.current();
    if (!b) return std::nullopt;
    return std::pair<uint32_t, uint32_t>{b->compiled.scenario.header.width, b->compiled.scenario.header.height};
}

constexpr uint8_t GRASS_PLAIN = 6;

}  // namespace

::studio::layers::Set set_of(const map_tab::Canvas& canvas, const std::optional<std::string>& map) {
    return map_tab::layer_set(canvas, map);
}

void set_selection(map_tab::Canvas& canvas, std::optional<::studio::select::Mask> mask) {
    if (mask && mask->is_empty()) mask.reset();
    canvas.selection = std::move(mask);
}

void select_all(const ::studio::map::MapView& view, map_tab::Canvas& canvas) {
    if (const auto s = size_of(view)) set_selection(canvas, ::studio::select::Mask::all(s->first, s->second));
}

void invert(const ::studio::map::MapView& view, map_tab::Canvas& canvas) {
    const auto s = size_of(view);
    if (!s) return;
    ::studio::select::Mask m = canvas.selection && canvas.selection->width == s->first && canvas.selection->height == s->second
                                   ? *canvas.selection
                                   : ::studio::select::Mask::empty(s->first, s->second);
    for (uint8_t& b : m.bits) b = b ? 0 : 1;
    set_selection(canvas, std::move(m));
}

void copy(map_tab::Canvas& canvas, const std::optional<std::string>& map, Log& log) {
    if (!map || !canvas.selection) {
        log.push_back(std::string(i18n::tr("Select cells first: M, L or W")));
        return;
    }
    const auto bounds = canvas.selection->bounds();
    canvas.clip = map_tab::Clip{bounds ? uint32_t(bounds->x1 - bounds->x0 + 1) : 0,
                                bounds ? uint32_t(bounds->y1 - bounds->y0 + 1) : 0, canvas.selection->count()};
    canvas.anchor_x = bounds ? bounds->x0 : 0, canvas.anchor_y = bounds ? bounds->y0 : 0;
    canvas.paste_armed = canvas.one_shot = canvas.paste_is_stamp = false;
    log.push_back(i18n::fill(i18n::tr("Copied {n} cells"), {{"n", canvas.selection->count()}}));
}

bool erase(::studio::Workspace& workspace, map_tab::Canvas& canvas, const std::optional<std::string>& map,
           const ::studio::layers::Set& layers, Log& log) {
    if (!map || !canvas.selection || !layers.pickable("terrain")) return false;
    std::vector<std::pair<int64_t, int64_t>> cells;
    for (const auto& c : canvas.selection->cells()) cells.emplace_back(c.first, c.second);
    const size_t steps = workspace.history.undo.size();
    if (auto e = workspace.paint(*map, cells, GRASS_PLAIN)) {
        log.push_back(*e);
        return false;
    }
    workspace.paint_end();
    return workspace.history.undo.size() != steps;
}

bool cut(::studio::Workspace& workspace, map_tab::Canvas& canvas, const std::optional<std::string>& map,
         const ::studio::layers::Set& layers, Log& log) {
    if (!map || !canvas.selection) {
        log.push_back(std::string(i18n::tr("Select cells first: M, L or W")));
        return false;
    }
    Log copied;
    copy(canvas, map, copied);
    const bool changed = erase(workspace, canvas, map, layers, log);
    log.push_back(i18n::fill(i18n::tr("Cut {n} cells"), {{"n", canvas.selection->count()}}));
    return changed;
}

void arm_paste(map_tab::Canvas& canvas, Log& log) {
    if (!canvas.clip) {
        log.push_back(std::string(i18n::tr("Nothing copied yet: select cells and press Ctrl+C")));
        return;
    }
    canvas.paste_armed = canvas.one_shot = true;
}

bool commit(::studio::Workspace&, map_tab::Canvas& canvas, const std::optional<std::string>& map, int64_t, int64_t,
            const ::studio::layers::Set&, Log&) {
    (void)canvas;
    (void)map;
    return false;
}

}  // namespace ui::studio::selection
