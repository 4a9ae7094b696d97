// The studio's toolkit pass: scale and theme, the layouts restored once, the
// command keys, then the window's regions (top bar, status bar, tool panel,
// bottom drawer, docking area) and its windows (settings, command palette,
// outside-change conflict, unsaved-changes prompt).
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/commands/commands.hpp"
#include "ui/screens/studio/dock/dock.hpp"
#include "ui/screens/studio/forms/forms.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/map_tab/stamp_form.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"
#include "ui/screens/studio/disk_changes/banner.hpp"
#include "ui/screens/studio/window.hpp"

namespace ui::studio {

namespace {

using workspaces::Kind;

constexpr float TOP_H = 36, STATUS_H = 24, TOOL_W = 44, DRAWER_CLOSED = 24;
const ImVec4 PANEL{31 / 255.0f, 34 / 255.0f, 39 / 255.0f, 1};
const ImVec4 LINE{53 / 255.0f, 58 / 255.0f, 67 / 255.0f, 1};

void begin_panel(const char* id, ImVec2 pos, ImVec2 size, ImVec2 padding) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, PANEL);
    ImGui::PushStyleColor(ImGuiCol_Border, LINE);
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
}

// A vertical line between groups of a row, `space` points either side.
void bar_separator(float space) {
    ImGui::SameLine(0, space);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0, space);
}

std::string glyph(char32_t layout_point) { return icons::text(icons::of(layout_point)); }

// A hover text of the top bar opens under the bar, lined up with its item
// (by its right edge on the bar's right half), so it hides none of the
// bar's buttons.
void bar_tooltip(std::string_view text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const float below = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y + 2;
    const bool right = (min.x + max.x) / 2 > ImGui::GetWindowPos().x + ImGui::GetWindowSize().x / 2;
    ImGui::SetNextWindowPos(ImVec2(right ? max.x : min.x, below), ImGuiCond_Always, ImVec2(right ? 1.0f : 0.0f, 0.0f));
    gui_host::tooltip(text);
}

bool selected_button(const std::string& label, bool selected, ImVec2 size, bool enabled) {
    if (selected) {
        ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_Header));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::GetStyleColorVec4(ImGuiCol_Header));
    }
    const bool clicked = gui_host::button(label, size.x, size.y, enabled);
    if (selected) ImGui::PopStyleColor(2);
    return clicked;
}

}  // namespace

const std::array<ToolItem, 14> TOOL_ITEMS{{
    {"tool-select", 0xE1DC, map_tab::SELECT, 1},
    {"tool-brush", 0xE6F0, map_tab::BRUSH, 2},
    {"tool-eraser", 0xE21E, map_tab::ERASER, 2},
    {"tool-fill", 0xE392, map_tab::FILL, 2},
    {"tool-eyedrop", 0xE568, map_tab::EYEDROPPER, 2},
    {"tool-marquee", 0xE69A, map_tab::MARQUEE, 3},
    {"tool-lasso", 0xEDC6, map_tab::LASSO, 3},
    {"tool-wand", 0xE6B6, map_tab::WAND, 3},
    {"tool-stamp", 0xEA48, map_tab::STAMP, 4},
    {"tool-army", 0xE5BA, map_tab::ARMY, 4},
    {"tool-building", 0xE102, map_tab::BUILDING, 4},
    {"tool-point", 0xE316, map_tab::POINT, 5},
    {"tool-trigger", 0xE6D0, NO_TOOL, 5},
    {"tool-hand", 0xE298, map_tab::HAND, 6},
}};

std::string_view tool_hint(uint8_t tool) {
    static constexpr std::string_view HINTS[16] = {
        "Click selects an object, drag moves it",
        "Click places an army",
        "Click places a point",
        "Click places an object",
        "Click places a building",
        "Drag paints terrain",
        "Drag paints hills",
        "Drag paints forests",
        "Click fills an area",
        "Drag takes a rectangle of cells",
        "Drag draws a lasso round cells",
        "Click selects the cells of its terrain",
        "Drag erases plants, then hills",
        "Click takes the cell's terrain",
        "Click places the armed stamp",
        "Drag pans the view",
    };
    return tool < 16 ? HINTS[tool] : std::string_view();
}

uint32_t shown_scale(uint32_t stored) { return theme::snap(stored); }

bool cmd_button(std::string_view id, bool enabled, bool selected, const std::optional<std::string>& extra,
                const commands::Overrides& keys) {
    const commands::CommandDef& row = commands::row(id);
    ImGui::PushFont(theme::font_at(16));
    const std::string label = icons::text(row.icon) + "##cmd-" + std::string(id);
    const float side = std::max(26.0f, ImGui::GetFrameHeight());
    const bool clicked = selected_button(label, selected, ImVec2(side, side), enabled);
    ImGui::PopFont();
    std::string tip = commands::tip(row, keys);
    if (extra) tip += " " + *extra;
    bar_tooltip(tip);
    return clicked;
}

std::optional<std::string_view> tool_column(uint8_t tool, const commands::Overrides& keys) {
    std::optional<std::string_view> chosen;
    uint8_t group = TOOL_ITEMS[0].group;
    for (const ToolItem& item : TOOL_ITEMS) {
        if (item.group != group) {
            group = item.group;
            gui_host::space(3);
            gui_host::separator(6);
            gui_host::space(3);
        }
        const bool usable = item.tool != NO_TOOL;
        ImGui::PushFont(theme::font_at(18));
        const std::string label = glyph(item.icon) + "##tool-" + std::string(item.id);
        const float x = (ImGui::GetContentRegionAvail().x - 34) / 2;
        if (x > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + x);
        const bool clicked = selected_button(label, usable && item.tool == tool, ImVec2(34, 30), usable);
        ImGui::PopFont();
        const commands::CommandDef& row = commands::row(item.id);
        std::string tip = commands::tip(row, keys);
        if (!usable) tip += "\n" + std::string(i18n::tr(row.note));
        gui_host::tooltip(tip);
        if (clicked && usable) chosen = item.id;
    }
    return chosen;
}

void drawer_switches(bool& open, DrawerTab& tab, size_t problems) {
    std::string label(i18n::tr("Problems"));
    if (problems > 0) label += " " + std::to_string(problems);
    const auto one = [&](const std::string& text, DrawerTab which) {
        const bool selected = open && tab == which;
        ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(selected ? ImGuiCol_Header : ImGuiCol_Button));
        if (gui_host::button(text + "##drawer-" + std::to_string(int(which)), 0, 18)) {
            if (selected) {
                open = false;
            } else {
                tab = which;
                open = true;
            }
        }
        ImGui::PopStyleColor();
    };
    one(label, DrawerTab::Problems);
    ImGui::SameLine();
    one(std::string(i18n::tr("Output")), DrawerTab::Output);
}

void StudioScreen::take_keys(const Given& given, ui::settings::StudioPrefs& prefs, std::vector<std::string_view>& ids) {
    if (!given.host) return;
    gui_host::Queue& queue = given.host->queue();
    const std::vector<commands::Binding> shell_presses = commands::mq_presses();
    if (settings.capturing) {
        settings.keys(queue, prefs, shell_presses);
        return;
    }
    if (palette.open || palette.open_with || leave_prompt || !conflicts.empty() || canvas.save_stamp_open ||
        canvas.burn_open)
        return;
    const bool text_focus = given.host->text_focus();
    // Escape drops a pick request even when it runs a command too.
    for (size_t i = 0; i < queue.events().size(); ++i)
        if (const shell::KeyEvent* k = queue.fresh_key_down(i); k && k->key == shell::Key::Escape)
            escape_pressed = true;
    ids = commands::pressed(queue, prefs.keys, active == Kind::Story, text_focus, shell_presses);
    for (uint8_t kind : commands::clipboard_codes(queue, text_focus)) clip(kind);
}

void StudioScreen::choose_workspace(Kind kind) { active_next = kind; }

void StudioScreen::reset_layout(ui::settings::StudioPrefs& prefs) {
    layouts[size_t(active)] = workspaces::default_dock(active, layout_width);
    prefs.layouts.erase(std::string(workspaces::key_of(active)));
}

void StudioScreen::bring_forward(Tab tab) {
    const Kind other = active == Kind::Map ? Kind::Story : Kind::Map;
    for (Kind k : {active, other})
        if (workspaces::bring_forward(layouts[size_t(k)], tab)) {
            active = k;
            return;
        }
}

void StudioScreen::open_request(const std::string& path) {
    auto opened = workspace.open_doc(path);
    if (!opened) {
        log.push_back(opened.error());
        return;
    }
    selected_doc = opened.value();
    open_file = path;
    if (workspace.last_good)
        if (const std::optional<std::string> map = ::studio::map::map_of_file(path))
            if (workspace.last_good->maps.count(*map) && map_tab::switch_map(map_view, canvas, selection, *map)) {
                build_settle_at.reset();
                build_wanted = marks_stale = true;
            }
    // The Script tab joins the active workspace beside the map (the trigger
    // form in the Story workspace) when no leaf holds it yet.
    workspaces::Layout& layout = layouts[size_t(active)];
    if (!workspaces::find(layout, Tab::Script)) {
        const Tab beside = active == Kind::Map ? Tab::Map : Tab::TriggerForm;
        if (const std::optional<workspaces::Found> f = workspaces::find(layout, beside)) {
            workspaces::Node* leaf = workspaces::at(layout, f->leaf);
            leaf->tabs.push_back(Tab::Script);
        } else {
            workspaces::Node* root = &layout.root;
            while (!root->leaf()) root = &root->kids[0];
            root->tabs.push_back(Tab::Script);
        }
    }
    focus_tab = Tab::Script;
}

std::optional<Action> StudioScreen::show(const Given& given, ui::settings::StudioPrefs& prefs) {
    std::optional<Action> action;
    const auto take = [&](std::optional<std::optional<Action>> r) {
        if (r) action = *r;
    };

    // 1. Scale and theme.
    const uint32_t scale = shown_scale(prefs.scale);
    if (given.host) theme::apply(*given.host, scale);

    // 2. The layouts, once.
    if (!layouts_ready) {
        const float ppp = given.host ? given.host->pixels_per_point() : 1.0f;
        layout_width = ppp * (float(given.screen.w) / ppp) / theme::zoom(scale);
        for (Kind k : {Kind::Map, Kind::Story}) {
            layouts[size_t(k)] = workspaces::restored(k, layout_width, prefs.layouts);
            default_layouts[size_t(k)] = workspaces::to_json(workspaces::default_dock(k, layout_width)).value_or("");
        }
        layouts_ready = true;
    }

    // 3. Keys, while nothing else holds them.
    escape_pressed = false;
    std::vector<std::string_view> ids;
    take_keys(given, prefs, ids);
    for (std::string_view id : ids) take(run_command(id, prefs));
    if (given.start_toolkit) given.start_toolkit();
    // A field still being typed in lets go before a key switches the
    // workspace or saves everything: the tabs, drawn once more this frame,
    // hand its text on as when it loses focus, and the save at the frame's
    // end finds it.
    if (ImGuiContext* g = ImGui::GetCurrentContext();
        (active_next || save_all_due) && g && g->ActiveId != 0 && g->InputTextState.ID == g->ActiveId)
        ImGui::ClearActiveID();

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const commands::Overrides& keys = prefs.keys;

    // 4. A new error opens the drawer on tall enough screens.
    const std::vector<pack::diag::Diagnostic> listed = problems();
    const size_t errors = size_t(std::count_if(listed.begin(), listed.end(), [](const pack::diag::Diagnostic& d) {
        return d.severity == pack::diag::Severity::Error;
    }));
    if (errors > errors_seen) {
        if (screen.y >= 600) drawer_open = true;
        drawer_tab = DrawerTab::Problems;
    }
    errors_seen = errors;

    // 5. The top bar.
    bool exit_clicked = false, play_clicked = false;
    begin_panel("studio-top-bar", ImVec2(0, 0), ImVec2(screen.x, TOP_H), ImVec2(8, 4));
    {
        ImGui::AlignTextToFramePadding();
        gui_host::label(package_name);
        ImGui::SameLine(0, 8);
        const struct {
            Kind kind;
            char32_t icon;
            std::string_view label, id;
        } spaces[] = {{Kind::Map, 0xE31A, "Map workspace", "ws-map"},
                      {Kind::Story, 0xE0E6, "Story workspace", "ws-story"}};
        for (const auto& w : spaces) {
            const std::string label = glyph(w.icon) + "  " + std::string(i18n::tr(w.label)) + "##" + std::string(w.id);
            if (selected_button(label, active == w.kind, ImVec2(0, 0), true)) choose_workspace(w.kind);
            bar_tooltip(commands::tip(commands::row(w.id), keys));
            ImGui::SameLine();
        }
        bar_separator(6);
        if (cmd_button("save", true, false, std::nullopt, keys)) save_selected(keys);
        ImGui::SameLine();
        const auto& history = workspace.history;
        const auto step = [](const std::vector<::studio::history::Step>& steps) -> std::optional<std::string> {
            if (steps.empty()) return std::nullopt;
            return "(" + steps.back().label + ")";
        };
        if (cmd_button("undo", !history.undo.empty(), false, step(history.undo), keys)) undo();
        ImGui::SameLine();
        if (cmd_button("redo", !history.redo.empty(), false, step(history.redo), keys)) redo();
        bar_separator(6);
        if (cmd_button("check", true, false, std::nullopt, keys)) {
            check_pending = marks_stale = build_wanted = true;
            build_settle_at.reset();
        }
        ImGui::SameLine();
        play_clicked = cmd_button("play", map_view.shown.has_value(), false, std::nullopt, keys);

        // The right end, laid out from the right edge leftwards.
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        const float side = std::max(26.0f, ImGui::GetFrameHeight());
        const float right = ImGui::GetWindowContentRegionMax().x;
        const float exit_x = right - side, settings_x = exit_x - spacing - side, field_x = settings_x - spacing - 230;
        ImGui::SameLine(std::max(field_x, ImGui::GetCursorPosX()));
        {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const ImVec2 size(230, ImGui::GetFrameHeight());
            const bool clicked = ImGui::InvisibleButton("studio-command-field", size);
            const bool hovered = ImGui::IsItemHovered();
            ImDrawList* dl = ImGui::GetWindowDrawList();
            dl->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                              ImGui::GetColorU32(hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg),
                              ImGui::GetStyle().FrameRounding);
            dl->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(ImGuiCol_Border),
                        ImGui::GetStyle().FrameRounding);
            const std::string text = glyph(0xE30C) + "  " + std::string(i18n::tr("Commands and objects"));
            const float ty = at.y + (size.y - ImGui::GetFontSize()) / 2;
            dl->AddText(ImVec2(at.x + 8, ty), ImGui::GetColorU32(ImGuiCol_TextDisabled), text.c_str());
            gui_host::note_at(text, at.x + 8, ty, ImGui::GetFontSize());
            bar_tooltip(commands::tip(commands::row("palette"), keys));
            if (clicked) palette.open_empty();
        }
        ImGui::SameLine(settings_x);
        if (cmd_button("settings", true, settings.open, std::nullopt, keys)) settings.open = !settings.open;
        ImGui::SameLine(exit_x);
        exit_clicked = cmd_button("exit", true, false, std::nullopt, keys);
    }
    ImGui::End();
    if (exit_clicked) {
        action.reset();
        if (unsaved()) leave_prompt = true;
        else action = Leave{};
    }
    if (play_clicked) action = play();

    // 6. Escape drops a pick request.
    if (pick_request && (escape_pressed || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)))
        pick_request.reset();

    // 7. The status bar.
    begin_panel("studio-status-bar", ImVec2(0, screen.y - STATUS_H), ImVec2(screen.x, STATUS_H), ImVec2(8, 2));
    {
        ImGui::AlignTextToFramePadding();
        if (pick_request) {
            gui_host::label(pick_request->area ? i18n::tr("Drag an area on the map · Esc cancels")
                                               : i18n::tr("Click a cell on the map · Esc cancels"));
            ImGui::SameLine();
        }
        if (active == Kind::Map) {
            if (canvas.hover_inside) {
                gui_host::label(std::string(i18n::tr("Cell")) + ": " + std::to_string(canvas.hover_x) + ", " +
                                std::to_string(canvas.hover_y));
                ImGui::SameLine();
                gui_host::label("·");
                ImGui::SameLine();
            }
            if (canvas.hover_status) {
                std::string text = canvas.hover_status->first;
                if (!canvas.hover_status->second.empty()) text += " · " + canvas.hover_status->second;
                gui_host::label_colored(text, theme::WEAK);
            } else {
                gui_host::label_colored(i18n::tr(tool_hint(canvas.tool)), theme::WEAK);
            }
        }
        const bool dirty = unsaved();
        const std::string state = dirty ? std::string(i18n::tr("Unsaved changes"))
                                        : glyph(0xE182) + " " + std::string(i18n::tr("Saved"));
        const float w = ImGui::CalcTextSize(state.c_str()).x;
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - w));
        gui_host::label_colored(state, dirty ? theme::rgb(232, 176, 79) : theme::WEAK);
    }
    ImGui::End();

    // 8. The tool panel.
    // Each panel takes its side of what the ones before it left.
    const bool tools_shown = active == Kind::Map && !solo;
    const float left = tools_shown ? TOOL_W : 0;
    const float drawer_h = drawer_open ? std::min(0.22f * screen.y, 186.0f) : DRAWER_CLOSED;
    const float middle_top = TOP_H, middle_bottom = screen.y - STATUS_H - drawer_h;
    std::optional<std::string_view> tool_chosen;
    if (tools_shown) {
        begin_panel("studio-tool-panel", ImVec2(0, middle_top),
                    ImVec2(TOOL_W, std::max(screen.y - STATUS_H - middle_top, 1.0f)), ImVec2(5, 6));
        tool_chosen = tool_column(canvas.tool, keys);
        ImGui::End();
    } else if (active == Kind::Story) {
        canvas.drop_gesture();
    }

    // 9. The bottom drawer; its header writes the drawer's state back.
    Viewer viewer = Viewer::lend(*this);
    viewer.keys = &keys;
    viewer.field_keys = prefs.field_keys;
    begin_panel("studio-drawer", ImVec2(left, middle_bottom), ImVec2(std::max(screen.x - left, 1.0f), drawer_h),
                ImVec2(8, 3));
    {
        drawer_switches(drawer_open, drawer_tab, listed.size());
        ImGui::PushFont(theme::font_at(16));
        const std::string toggle = glyph(drawer_open ? 0xE136 : 0xE13C) + "##drawer-toggle";
        const float tw = 20;
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - tw));
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
        const bool toggled = gui_host::button(toggle, tw, 18);
        ImGui::PopStyleColor();
        ImGui::PopFont();
        gui_host::tooltip(commands::tip(commands::row("drawer"), keys));
        if (toggled) drawer_open = !drawer_open;
        if (drawer_open) {
            gui_host::separator(2);
            if (drawer_tab == DrawerTab::Problems) viewer.problems();
            else viewer.output();
        }
    }
    ImGui::End();

    // 10. The docking area.
    const workspaces::Rect area{left, middle_top, std::max(screen.x - left, 1.0f),
                                std::max(middle_bottom - middle_top, 1.0f)};
    const auto title = [&](Tab t) { return viewer.title(t); };
    const auto body = [&](Tab t) { viewer.ui(t); };
    if (active == Kind::Map && solo) {
        workspaces::Layout alone = workspaces::one_leaf({Tab::Map});
        dock::show("studio-workspace-solo", alone, area, title, body);
    } else {
        dock::show("studio-workspace", layouts[size_t(active)], area, title, body);
    }

    // 11. A tool chosen in the panel.
    if (tool_chosen) (void)run_command(*tool_chosen, prefs);

    // 12. What the tabs asked.
    if (viewer.typed) typed();
    if (viewer.map_edited || viewer.build_request) edited();
    if (viewer.map_switched) {
        build_settle_at.reset();
        build_wanted = marks_stale = true;
        canvas.fit_request = true;
    }

    // 13. A file to open.
    if (viewer.open_request) open_request(*viewer.open_request);

    // 14. A tab to bring forward.
    std::optional<Tab> wanted = viewer.stamp_chosen ? std::optional<Tab>(Tab::Map) : focus_tab;
    focus_tab.reset();
    if (wanted) bring_forward(*wanted);

    // 15. The arrangement kept when it differs from the default.
    if (layouts_ready)
        workspaces::store(active, layouts[size_t(active)], default_layouts[size_t(active)], prefs.layouts);

    // 16. The settings window.
    settings.show(prefs, scale);
    if (settings.reset_layout) {
        settings.reset_layout = false;
        reset_layout(prefs);
    }

    // The "Save selection as stamp" window, while asked for.
    if (canvas.save_stamp_open) {
        ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        const std::string title_text = std::string(i18n::tr("Save selection as stamp")) + "###studio-save-stamp";
        map_tab::StampAnswer answer = map_tab::StampAnswer::None;
        if (ImGui::Begin(title_text.c_str(), nullptr,
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings))
            answer = map_tab::stamp_form(canvas.stamp_name);
        ImGui::End();
        if (answer != map_tab::StampAnswer::None) canvas.save_stamp_open = false;
        if (answer == map_tab::StampAnswer::Save)
            selection::save_stamp(workspace, canvas, map_view.shown, selection::set_of(canvas, map_view.shown),
                                  canvas.stamp_name, log);
    }

    // 17. The command palette.
    if (const std::optional<std::string> chosen = palette.show(keys)) take(run_command(*chosen, prefs));

    // 18. An outside change of a file with unsaved edits.
    conflict_window();

    // 19. The unsaved-changes prompt.
    if (leave_prompt) {
        ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        const std::string title_text = std::string(i18n::tr("Unsaved changes")) + "###studio-unsaved";
        if (ImGui::Begin(title_text.c_str(), nullptr,
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings)) {
            gui_host::note_at(i18n::tr("Unsaved changes"), ImGui::GetWindowPos().x + ImGui::GetStyle().FramePadding.x,
                              ImGui::GetWindowPos().y + ImGui::GetStyle().FramePadding.y, ImGui::GetFontSize());
            gui_host::label(i18n::tr("Save the changed files before leaving?"));
            gui_host::space(6);
            if (gui_host::button(i18n::tr("Save all"))) {
                save_all();
                leave_prompt = false;
                if (!workspace.any_dirty()) action = Leave{};
                else leave_quits = false;
            }
            ImGui::SameLine();
            if (gui_host::button(i18n::tr("Discard"))) {
                leave_prompt = false;
                action = Leave{};
            }
            ImGui::SameLine();
            if (gui_host::button(i18n::tr("Cancel"))) leave_prompt = leave_quits = false;
        }
        ImGui::End();
    }
    if (active_next) active = *std::exchange(active_next, std::nullopt);
    if (std::exchange(save_all_due, false)) save_all();
    typing_held = forms::take_held();
    return action;
}

void StudioScreen::conflict_window() {
    if (conflicts.empty()) return;
    Conflict& c = conflicts.front();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 3), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // As tall as the banner, its diff shown or not.
    ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_Always);
    const std::string title = i18n::fill(i18n::tr("{path} changed on disk"), {{"path", c.path}}) + "###studio-conflict";
    std::optional<bool> reload;
    if (ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        gui_host::note_at(title, ImGui::GetWindowPos().x + ImGui::GetStyle().FramePadding.x,
                          ImGui::GetWindowPos().y + ImGui::GetStyle().FramePadding.y, ImGui::GetFontSize());
        const std::optional<size_t> open = workspace.doc_index(c.path);
        const disk_changes::Answer answer =
            disk_changes::banner(c, open ? std::string_view(workspace.docs[*open].text) : std::string_view());
        if (answer != disk_changes::Answer::None) reload = answer == disk_changes::Answer::Reload;
    }
    ImGui::End();
    if (!reload) return;
    Conflict answered = std::move(conflicts.front());
    conflicts.pop_front();
    if (*reload) {
        if (auto e = workspace.take_disk(answered.path, answered.disk)) {
            log.push_back(*e);
            return;
        }
        log.push_back(i18n::fill(i18n::tr("{path} reloaded from disk (Ctrl+Z takes the old text back)"),
                                 {{"path", answered.path}}));
        build_settle_at = text_idle_at = clock();
        build_wanted = true;
    } else if (auto e = workspace.keep_mine(answered.path, answered.disk)) {
        log.push_back(*e);
    } else {
        log.push_back(
            i18n::fill(i18n::tr("{path} kept: the disk text is the saved one now"), {{"path", answered.path}}));
    }
}

}  // namespace ui::studio
