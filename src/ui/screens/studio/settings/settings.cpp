#include "ui/screens/studio/settings/settings.hpp"

#include <imgui.h>

#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace ui::studio::settings {

namespace {

using gui_host::separator;
using gui_host::space;
using gui_host::tooltip;

std::string percent(uint32_t scale) { return std::to_string(scale) + " %"; }



void small_weak(std::string_view text) {
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_colored(text, theme::WEAK);
    ImGui::PopFont();
}

void interface_section(Window& w, ui::settings::StudioPrefs& prefs, uint32_t shown) {
    ImGui::AlignTextToFramePadding();
    gui_host::label(i18n::tr("Interface scale"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110);
    const std::string now = percent(shown);
    if (ImGui::BeginCombo("##studio-scale", now.c_str())) {
        for (uint32_t step : theme::STEPS)
            if (gui_host::selectable(percent(step) + "##scale", step == shown)) prefs.scale = step;
        ImGui::EndCombo();
    }
    gui_host::note(now);
    space(10);
    gui_host::checkbox(i18n::tr("File keys in labels"), prefs.field_keys);
    tooltip(i18n::tr("Shows each Inspector field's key in the file under its label (otherwise it is in the tooltip)"));
    space(10);
    ImGui::AlignTextToFramePadding();
    gui_host::label(i18n::tr("Workspace layout"));
    ImGui::SameLine();
    if (gui_host::button(i18n::tr("Reset layout"))) w.reset_layout = true;
    space(6);
    small_weak(i18n::tr("The scale changes the whole studio. No text is drawn under 12 px."));
}

void shortcuts_section(Window& w, ui::settings::StudioPrefs& prefs) {
    ImGui::AlignTextToFramePadding();
    small_weak(i18n::tr("Click a shortcut, then press the new key. Esc cancels."));
    // "Reset all" at the right end of the row.
    const std::string reset(i18n::tr("Reset all"));
    const float bw = ImGui::CalcTextSize(reset.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - bw));
    rows::reset_all_button(prefs.keys, w.refused);
    space(4);
    ImGui::BeginChild("studio-shortcuts", ImVec2(0, 0));
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    if (ImGui::BeginTable("studio-shortcut-grid", 4, flags)) {
        ImGui::TableSetupColumn("icon");
        ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, 230);
        ImGui::TableSetupColumn("key");
        ImGui::TableSetupColumn("reset");
        for (const commands::CommandDef& r : commands::COMMANDS) {
            const std::string id(r.id);
            ImGui::PushID(id.c_str());
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::PushFont(theme::font_at(16));
            ImGui::AlignTextToFramePadding();
            gui_host::label(icons::text(r.icon));
            ImGui::PopFont();
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            gui_host::label(i18n::tr(r.label));
            if (!r.note.empty()) {
                ImGui::PushFont(theme::font(theme::Style::Small));
                gui_host::label_colored(i18n::tr(r.note), theme::DIM);
                ImGui::PopFont();
            }
            ImGui::TableNextColumn();
            if (r.via_clipboard) {
                ImGui::AlignTextToFramePadding();
                gui_host::label_colored(r.key, theme::WEAK);
                tooltip(i18n::tr("Copy, cut and paste keys are fixed"));
            } else if (w.capturing == id) {
                gui_host::button(std::string(i18n::tr("Press a key…")) + "##key", 150, 26, false);
            } else {
                const std::optional<commands::Binding> b = commands::binding_of(r, prefs.keys);
                const std::string text = b ? b->text() : std::string(i18n::tr("Not set"));
                const float tw = ImGui::CalcTextSize(text.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
                if (gui_host::button(text + "##key", std::max(150.0f, tw), 26)) {
                    w.capturing = id;
                    w.refused.reset();
                }
            }
            ImGui::TableNextColumn();
            if (gui_host::button(std::string(i18n::tr("Reset")) + "##reset", 0, 0,
                                 !r.via_clipboard && prefs.keys.count(id))) {
                prefs.keys.erase(id);
                w.refused.reset();
            }
            if (w.refused && w.refused->id == id) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TableNextColumn();
                const std::string why = w.refused->taken_by
                                            ? std::string(i18n::tr("Taken by")) + ": " +
                                                  std::string(i18n::tr(commands::row(*w.refused->taken_by).label))
                                            : std::string(i18n::tr("This key is fixed"));
                gui_host::label_colored(why, theme::REFUSAL);
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
}

}  // namespace

void Window::keys(gui_host::Queue& queue, ui::settings::StudioPrefs& prefs,
                  const std::vector<commands::Binding>& shell_presses) {
    if (!open || section != 1 || !capturing) return;
    const commands::Captured got = commands::capture(queue, shell_presses);
    if (got.kind == commands::Captured::Nothing) return;
    const std::string id = *std::exchange(capturing, std::nullopt);
    if (got.kind == commands::Captured::Cancelled) return;
    const commands::Rebound r = commands::rebind(prefs.keys, id, got.binding);
    if (r.ok) refused.reset();
    else refused = rows::KeyNote{id, r.taken_by ? std::optional<std::string>(std::string(*r.taken_by)) : std::nullopt};
}

void Window::show(ui::settings::StudioPrefs& prefs, uint32_t shown_scale) {
    if (!open) {
        capturing.reset();
        return;
    }
    ImGui::SetNextWindowSize(ImVec2(640, 480), ImGuiCond_FirstUseEver);
    const std::string title = std::string(i18n::tr("Settings")) + "###studio-settings";
    if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse)) {
        gui_host::note_at(i18n::tr("Settings"), ImGui::GetWindowPos().x + ImGui::GetStyle().FramePadding.x,
                          ImGui::GetWindowPos().y + ImGui::GetStyle().FramePadding.y, ImGui::GetFontSize());
        if (gui_host::selectable(i18n::tr("Interface"), section == 0) && section != 0) {
            section = 0;
            capturing.reset();
        }
        ImGui::SameLine();
        if (gui_host::selectable(i18n::tr("Keyboard shortcuts"), section == 1) && section != 1) {
            section = 1;
            capturing.reset();
        }
        separator(6);
        if (section == 0) interface_section(*this, prefs, shown_scale);
        else shortcuts_section(*this, prefs);
    }
    ImGui::End();
    if (!open) capturing.reset();
}

}  // namespace ui::studio::settings
