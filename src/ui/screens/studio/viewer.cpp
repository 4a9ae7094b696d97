#include "ui/screens/studio/viewer.hpp"

#include <imgui.h>

#include <algorithm>

#include "authoring/studio/map/locate.hpp"
#include "authoring/studio/map/marks.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/map_tab/frame.hpp"
#include "ui/screens/studio/map_tab/palette_tab.hpp"
#include "ui/screens/studio/rows/rows.hpp"
#include "ui/screens/studio/story_forms/story_forms.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace ui::studio {

namespace {

constexpr shell::Color AMBER = theme::rgb(232, 176, 79);
constexpr shell::Color RED = theme::rgb(224, 90, 90);

void weak(std::string_view text) { gui_host::label_wrapped(text, theme::WEAK); }

}  // namespace

std::vector<pack::diag::Diagnostic> problem_list(const std::vector<pack::diag::Diagnostic>& workspace,
                                                 const std::vector<pack::diag::Diagnostic>& report) {
    std::vector<pack::diag::Diagnostic> out = workspace;
    for (const pack::diag::Diagnostic& d : report)
        if (std::find(workspace.begin(), workspace.end(), d) == workspace.end()) out.push_back(d);
    return out;
}

std::string location_of(const pack::diag::Diagnostic& p) {
    std::string out;
    if (!p.file.empty()) {
        out = p.file;
        if (p.line) out += ":" + std::to_string(*p.line);
    }
    if (p.key) {
        if (!out.empty()) out += " ";
        out += "[" + *p.key + "]";
    }
    return out;
}

bool problem_row(const pack::diag::Diagnostic& p, size_t index) {
    ImGui::PushID("studio-problem");
    ImGui::PushID(int(index));
    // One group, so every line of the row answers the click, not the last.
    ImGui::BeginGroup();
    rows::problem_details(p, [&] {
        const bool warning = p.severity == pack::diag::Severity::Warning;
        story_forms::problem_entry(warning ? i18n::tr("Warning") : i18n::tr("Error"), warning ? AMBER : RED, p.code,
                                   location_of(p));
    });
    ImGui::EndGroup();
    const ImVec2 min = ImGui::GetItemRectMin();
    const bool clicked = gui_host::clicked_in({min.x, min.y, ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - min.x,
                                               ImGui::GetItemRectMax().y - min.y}) &&
                         ImGui::IsWindowHovered();
    ImGui::PopID();
    ImGui::PopID();
    gui_host::separator(6);
    return clicked;
}

Viewer Viewer::lend(StudioScreen& s) {
    const bool failed = s.map_view.shown && !s.map_view.current() && !s.report.diagnostics.empty();
    Viewer v{s.workspace,
             s.selected_doc,
             s.log,
             s.map_view,
             s.canvas,
             s.selection,
             s.report,
             s.reveal,
             s.last_cursor,
             s.selected_trigger,
             s.selected_dialog,
             s.pick_request,
             s.workspace.last_good,
             s.read_failed,
             failed,
             std::nullopt,
             false,
             false,
             false,
             false,
             false};
    v.trigger_cache = &s.trigger_cache;
    return v;
}

std::string Viewer::title(Tab tab) const { return std::string(i18n::tr(english_title(tab))); }

void Viewer::ui(Tab tab) {
    switch (tab) {
        case Tab::Problems: problems(); break;
        case Tab::Output: output(); break;
        case Tab::FileSystem: files_tab(); break;
        case Tab::Script: script_tab(); break;
        case Tab::Minimap: minimap_tab(); break;
        case Tab::Layers: layers_tab(); break;
        case Tab::Inspector: inspector_tab(); break;
        case Tab::Variables: variables_tab(); break;
        case Tab::Dialogs: dialogs_tab(); break;
        case Tab::Triggers: triggers_tab(); break;
        case Tab::TriggerForm: trigger_tab(); break;
        default: other_body(tab); break;
    }
}

void Viewer::problems() {
    const std::vector<pack::diag::Diagnostic> list = problem_list(workspace.diagnostics, report.diagnostics);
    if (list.empty()) {
        weak(i18n::tr("No problems. Press Check to look again."));
        return;
    }
    std::optional<size_t> clicked;
    ImGui::BeginChild("studio-problems", ImVec2(0, 0));
    for (size_t i = 0; i < list.size(); ++i)
        if (problem_row(list[i], i)) clicked = i;
    ImGui::EndChild();
    if (clicked) problem_clicked(list[*clicked]);
}

void Viewer::problem_clicked(const pack::diag::Diagnostic& problem) {
    if (map_view.shown && problem.file == "maps/" + *map_view.shown + "/map.toml") {
        const auto text = workspace.text_of(problem.file);
        const auto spans = workspace.spans(problem.file);
        const std::vector<::studio::map::Selection> targets =
            ::studio::map::targets(problem, problem.file, text ? text.value() : std::string(),
                                   spans ? spans.value() : ::studio::edit::SpanList{});
        if (!targets.empty()) {
            if (built_package)
                if (const auto it = built_package->maps.find(*map_view.shown);
                    it != built_package->maps.end() && it->second.map)
                    if (const auto centre = ::studio::map::centre_of(*it->second.map, targets.front()))
                        canvas.centre_request = *centre;
            selection = targets.front();
        }
    }
    // A problem of no single file has nothing to open.
    if (!problem.file.empty()) open_request = problem.file;
    if (problem.line) reveal = RevealLine{*problem.line};
    else reveal = std::monostate{};
}

void Viewer::output() {
    if (log.empty()) {
        weak(i18n::tr("Nothing yet."));
        return;
    }
    ImGui::BeginChild("studio-output", ImVec2(0, 0));
    const bool at_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1;
    ImGui::PushFont(theme::font(theme::Style::Monospace));
    ImGuiListClipper clipper;
    clipper.Begin(int(log.size()));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) gui_host::label(log[size_t(i)]);
    ImGui::PopFont();
    if (at_bottom) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

// The Map, Palette and Stamps tabs (map_tab/).
void Viewer::other_body(Tab tab) {
    switch (tab) {
        case Tab::Map: map_tab::frame(*this); break;
        case Tab::Palette: map_tab::palette_tab(*this); break;
        case Tab::Stamps: stamps_dock(); break;
        default: break;
    }
}

}  // namespace ui::studio
