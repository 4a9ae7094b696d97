// What each studio command does, whether it came from a key, the command
// palette, the tool panel or a clipboard key.
#include <algorithm>

#include "authoring/studio/map/locate.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/studio/commands/commands.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/selection/selection.hpp"

namespace ui::studio {

namespace {

using map_tab::Canvas;

struct ToolId {
    std::string_view id;
    uint8_t tool;
};
constexpr ToolId TOOLS[] = {
    {"tool-select", map_tab::SELECT},      {"tool-army", map_tab::ARMY}, {"tool-point", map_tab::POINT},
    {"tool-building", map_tab::BUILDING},  {"tool-fill", map_tab::FILL}, {"tool-marquee", map_tab::MARQUEE},
    {"tool-lasso", map_tab::LASSO},        {"tool-wand", map_tab::WAND}, {"tool-eraser", map_tab::ERASER},
    {"tool-eyedrop", map_tab::EYEDROPPER}, {"tool-hand", map_tab::HAND},
};

struct SizeId {
    std::string_view id;
    uint32_t size;
};
constexpr SizeId SIZES[] = {{"size-1", 1}, {"size-2", 2}, {"size-3", 3}, {"size-4", 4},
                            {"size-5", 5}, {"size-6", 6}, {"size-9", 9}};

}  // namespace

std::optional<std::optional<Action>> StudioScreen::run_command(std::string_view id, ui::settings::StudioPrefs& prefs) {
    if (!commands::find(id)) return std::nullopt;
    const std::optional<std::string>& map = map_view.shown;
    for (const ToolId& t : TOOLS)
        if (t.id == id) {
            canvas.set_tool(t.tool);
            return std::nullopt;
        }
    for (const SizeId& s : SIZES)
        if (s.id == id) {
            canvas.brush_size = s.size;
            return std::nullopt;
        }
    if (id == "save") save_selected(prefs.keys);
    else if (id == "save-all") save_all_due = true;
    else if (id == "undo") undo();
    else if (id == "redo") redo();
    else if (id == "check") {
        check_pending = marks_stale = build_wanted = true;
        build_settle_at.reset();
    } else if (id == "play") return std::optional<Action>(play());
    else if (id == "palette") palette.open_empty();
    else if (id == "ws-map") choose_workspace(workspaces::Kind::Map);
    else if (id == "ws-story") choose_workspace(workspaces::Kind::Story);
    else if (id == "drawer") drawer_open = !drawer_open;
    else if (id == "side-panels") solo = !solo;
    else if (id == "cancel") {
        canvas.drop_gesture();
        canvas.paste_armed = canvas.one_shot = false;
        if (canvas.tool == map_tab::ARMY || canvas.tool == map_tab::POINT || canvas.tool == map_tab::BUILDING)
            canvas.tool = map_tab::SELECT;
    } else if (id == "settings") settings.open = true;
    else if (id == "copy") clip(0);
    else if (id == "cut") clip(1);
    else if (id == "paste") clip(2);
    else if (id == "paste-in-place") clip(3);
    else if (id == "select-all") selection::select_all(map_view, canvas);
    else if (id == "deselect") selection::set_selection(canvas, std::nullopt);
    else if (id == "invert") selection::invert(map_view, canvas);
    else if (id == "save-stamp") {
        if (!canvas.selection) log.push_back(std::string(i18n::tr("Select cells first: M, L or W")));
        else canvas.save_stamp_open = true;
    } else if (id == "commit-paste") {
        if (canvas.paste_armed) {
            const int64_t x = canvas.hover_inside ? canvas.hover_x : canvas.anchor_x;
            const int64_t y = canvas.hover_inside ? canvas.hover_y : canvas.anchor_y;
            const bool changed =
                selection::commit(workspace, map_view, canvas, map, selection::set_of(canvas, map), x, y, log);
            // A clipboard paste disarms after one commit; a stamp stays armed.
            if (canvas.one_shot) canvas.paste_armed = canvas.one_shot = false;
            if (changed) edited();
        }
    } else if (id == "tool-brush") {
        canvas.set_tool(canvas.tool);
        canvas.current.apply(canvas);
    } else if (id == "tool-stamp") set_tool();
    else if (id == "swap-picks") {
        std::swap(canvas.current, canvas.previous);
        canvas.current.apply(canvas);
    } else if (id == "brush-smaller") canvas.brush_size = canvas.brush_size < 3 ? 1 : canvas.brush_size - 1;
    else if (id == "brush-larger") canvas.brush_size = std::min<uint32_t>(canvas.brush_size + 1, 15);
    else if (id == "density-less") canvas.density = canvas.density < 10 ? 0 : canvas.density - 10;
    else if (id == "density-more") canvas.density = std::min<uint32_t>(canvas.density + 10, 100);
    else if (id == "zoom-in") canvas.zoom_by(1.25f);
    else if (id == "zoom-out") canvas.zoom_by(0.8f);
    else if (id == "zoom-100") canvas.zoom_to(1);
    else if (id == "zoom-fit") canvas.fit_request = true;
    else if (id == "delete") {
        if (active == workspaces::Kind::Story || !canvas.selection) {
            delete_selection();
        } else if (selection::erase(workspace, map_view, canvas, map, selection::set_of(canvas, map), log)) {
            edited();
        }
    } else if (id == "reset-layout") reset_layout(prefs);
    else if (id == "exit") {
        if (unsaved()) {
            leave_prompt = true;
            return std::optional<Action>();
        }
        return std::optional<Action>(Leave{});
    }
    return std::nullopt;
}

namespace {

// An undo or redo taken: its step named in the log, builds from it.
void took(StudioScreen& s, base::Result<std::optional<std::string>, std::string> r, std::string_view line) {
    if (!r) {
        s.log.push_back(r.error());
        return;
    }
    if (!r.value()) return;
    s.log.push_back(i18n::fill(line, {{"label", *r.value()}}));
    s.edited();
}

}  // namespace

void StudioScreen::undo() { took(*this, workspace.undo(), i18n::tr("Undone: {label}")); }

void StudioScreen::redo() { took(*this, workspace.redo(), i18n::tr("Redone: {label}")); }

void StudioScreen::save_selected(const commands::Overrides& keys) {
    if (!selected_doc || *selected_doc >= workspace.docs.size()) {
        // Save is the Script tab's; the map's and story's edits are not lost
        // to a key that answers nothing: the drawer opens on the reason.
        if (unsaved()) {
            const std::optional<commands::Binding> all = commands::binding_of(commands::row("save-all"), keys);
            tell(i18n::fill(i18n::tr("No file is open in the Script tab: Save all{key} saves the unsaved edits."),
                            {{"key", all ? " (" + all->text() + ")" : std::string()}}));
        }
        return;
    }
    const std::string path = workspace.docs[*selected_doc].path;
    if (auto e = workspace.save(*selected_doc)) {
        log.push_back(*e);
        return;
    }
    log.push_back(i18n::fill(i18n::tr("Saved {path}"), {{"path", path}}));
    saved();
}

bool StudioScreen::unsaved() const { return typing_held || workspace.any_dirty(); }

void StudioScreen::save_all() {
    const ::studio::Error e = workspace.save_all();
    log.push_back(e ? *e : std::string(i18n::tr("All files saved.")));
    saved();
}

void StudioScreen::delete_selection() {
    const std::optional<std::string>& map = map_view.shown;
    // Cells are deleted only where they are seen: in the Map workspace.
    if (active == workspaces::Kind::Map && canvas.selection) {
        if (selection::erase(workspace, map_view, canvas, map, selection::set_of(canvas, map), log)) {
            selection.reset();
            edited();
        }
        return;
    }
    if (active == workspaces::Kind::Story || !selection) return;
    if (std::holds_alternative<::studio::map::Selection::Hero>(selection->what)) {
        log.push_back(std::string(i18n::tr("The hero cannot be removed: every map has one")));
        return;
    }
    if (!map || !workspace.last_good) return;
    const std::string path = "maps/" + *map + "/map.toml";
    const auto entry = workspace.last_good->maps.find(*map);
    if (entry == workspace.last_good->maps.end() || !entry->second.map || !workspace.span_cache.count(path)) return;
    const std::optional<::studio::edit::Locator> at =
        ::studio::map::locator_now(workspace, path, *entry->second.map, *selection);
    if (!at) {
        log.push_back(std::string(i18n::tr("The map changed since its last build: wait for the build, then delete")));
        return;
    }
    if (auto e = workspace.apply(::studio::edit::Edit{::studio::edit::Edit::Delete{*at}})) {
        log.push_back(*e);
        return;
    }
    selection.reset();
    edited();
}

void StudioScreen::clip(uint8_t kind) {
    const std::optional<std::string>& map = map_view.shown;
    const ::studio::layers::Set layers = selection::set_of(canvas, map);
    switch (kind) {
        case 0: selection::copy(workspace, canvas, map, layers, log); break;
        case 1:
            if (selection::cut(workspace, map_view, canvas, map, layers, log)) edited();
            break;
        case 2: selection::arm_paste(canvas, log); break;
        case 3:
            canvas.paste_armed = canvas.one_shot = false;
            if (selection::commit(workspace, map_view, canvas, map, layers, canvas.anchor_x, canvas.anchor_y, log))
                edited();
            break;
        default: break;
    }
}

void StudioScreen::set_tool() {
    canvas.set_tool(map_tab::STAMP);
    if (canvas.clip && canvas.paste_is_stamp) canvas.paste_armed = true;
    else log.push_back(std::string(i18n::tr("Pick a stamp in the Stamps tab first")));
}

}  // namespace ui::studio
