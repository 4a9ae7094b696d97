// The Variables tab: the declared story variables with a field that renames
// each across every story file, its type and start, links to where the
// story uses it, and a button that declares a new one.
#include <imgui.h>

#include <set>

#include "authoring/studio/story_graph/story_graph.hpp"
#include "authoring/studio/vars/vars.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/forms/forms.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/story_vars/story_vars.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

::studio::story::TextSource texts_of(const ::studio::Workspace& workspace) {
    return [&workspace](std::string_view path) { return workspace.text_of(path); };
}

// A link reading the id and an arrow; true when clicked.
bool story_link(std::string_view id, std::string_view tip) {
    const std::string text = std::string(id) + " " + icons::text(icons::of(0xE5DE));
    gui_host::label_colored(text, theme::HYPERLINK);
    const bool clicked = gui_host::item_clicked();
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        gui_host::tooltip(tip);
    }
    return clicked;
}

}  // namespace

void Viewer::rename_variable(const pack::load::Package& package, std::string_view old_name, std::string_view new_name) {
    auto plan = ::studio::vars::rename_plan(package, old_name, new_name, texts_of(workspace));
    if (!plan) {
        log.push_back(plan.error());
        return;
    }
    const std::string label = "rename " + std::string(old_name) + " to " + std::string(new_name);
    if (auto error = workspace.set_texts(label, *plan)) {
        log.push_back(*error);
        return;
    }
    build_request = true;
}

void Viewer::usage_cell(const pack::load::Package& package, std::string_view name) {
    std::set<std::string> triggers, dialogs;
    for (const ::studio::vars::VarUse& use : ::studio::vars::variable_uses(package, name)) {
        if (const auto* t = std::get_if<::studio::vars::Holder::Trigger>(&use.holder.what)) triggers.insert(t->id);
        else if (const auto* c = std::get_if<::studio::vars::Holder::Choice>(&use.holder.what))
            dialogs.insert(c->dialog);
    }
    if (triggers.empty() && dialogs.empty()) {
        gui_host::label_colored(i18n::tr("Not used"), theme::WEAK);
        return;
    }
    ImGui::PushID("story-var-uses");
    ImGui::PushID(name.data(), name.data() + name.size());
    ImGui::BeginGroup();
    if (!triggers.empty()) {
        gui_host::label(std::string(i18n::tr("Triggers")) + ":");
        for (const std::string& id : triggers) {
            ImGui::SameLine();
            ImGui::PushID(id.c_str());
            if (story_link(id, i18n::tr("Show the trigger"))) selected_trigger = ::studio::story_graph::trigger_id(id);
            ImGui::PopID();
        }
    }
    if (!dialogs.empty()) {
        gui_host::label(std::string(i18n::tr("Dialogs")) + ":");
        for (const std::string& id : dialogs) {
            ImGui::SameLine();
            ImGui::PushID(id.c_str());
            if (story_link(id, i18n::tr("Show the dialog"))) selected_dialog = id;
            ImGui::PopID();
        }
    }
    ImGui::EndGroup();
    ImGui::PopID();
    ImGui::PopID();
}

void Viewer::variables_tab() {
    if (!built_package) {
        gui_host::label_wrapped(i18n::tr("Open a map to see its variables."), theme::WEAK);
        return;
    }
    // The snapshot stays alive through the frame whatever a rename does.
    const std::shared_ptr<const pack::load::Package> package = built_package;
    gui_host::label(std::string(i18n::tr("Variables")) + " " + std::to_string(package->vars.size()));
    ImGui::SameLine();
    if (gui_host::button("+ " + std::string(i18n::tr("New variable")) + "##story-new-var")) {
        if (auto fresh = ::studio::vars::new_variable(*package, texts_of(workspace))) {
            if (auto error = workspace.apply_doc(fresh->path, "new variable", {fresh->edit})) log.push_back(*error);
            else build_request = true;
        } else {
            log.push_back(std::string(i18n::tr("No triggers file in the package")));
        }
    }
    gui_host::separator(6);
    ImGui::BeginChild("story_vars_scroll", ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(7, 3));
    if (ImGui::BeginTable("story-vars-grid", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        for (const char* head : {"Variable name", "Type and start", "Used"}) {
            ImGui::TableNextColumn();
            gui_host::label_colored(i18n::tr(head), theme::WEAK);
        }
        std::optional<std::pair<std::string, std::string>> renamed;
        for (const auto& v : package->vars) {
            const std::string& name = v.value.name;
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            if (auto typed = forms::text_field("var_name_" + name, name, 160)) renamed.emplace(name, *typed);
            ImGui::TableNextColumn();
            gui_host::label(story_vars::kind_and_start(v.value.kind == pack::triggers::VarKind::Bool, v.value.value));
            ImGui::TableNextColumn();
            usage_cell(*package, name);
        }
        ImGui::EndTable();
        if (renamed) rename_variable(*package, renamed->first, renamed->second);
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

}  // namespace ui::studio
