#include "ui/screens/studio/files/files.hpp"

#include <imgui.h>

#include "authoring/studio/listing.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio::files {

Dir tree_of(const std::vector<std::string>& paths) {
    Dir root;
    for (const std::string& path : paths) {
        Dir* at = &root;
        size_t from = 0;
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', from)) {
            at = &at->dirs[path.substr(from, slash - from)];
            from = slash + 1;
        }
        at->files.push_back(path);
    }
    return root;
}

std::string_view leaf_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace ui::studio::files

namespace ui::studio {

void show_dir(const files::Dir& dir, std::optional<std::string>& open_request) {
    for (const auto& [name, sub] : dir.dirs) {
        ImGui::PushID(name.c_str());
        const bool open = ImGui::TreeNodeEx(name.c_str(), ImGuiTreeNodeFlags_SpanAvailWidth);
        if (ImGui::IsItemVisible())
            gui_host::note_at(name,
                              ImGui::GetItemRectMin().x + ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.x * 2,
                              ImGui::GetItemRectMin().y, ImGui::GetFontSize());
        if (open) {
            show_dir(sub, open_request);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    for (const std::string& path : dir.files) {
        const std::string name(files::leaf_name(path));
        ImGui::PushID(path.c_str());
        if (::studio::is_text(path)) {
            if (gui_host::selectable(name, false)) open_request = path;
        } else {
            gui_host::label(name);
        }
        ImGui::PopID();
    }
}

void Viewer::files_tab() {
    gui_host::label(i18n::tr("Package folder"));
    ImGui::BeginChild("studio-files", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    show_dir(files::tree_of(workspace.entries), open_request);
    for (const ::studio::Unreadable& u : workspace.unreadable)
        gui_host::label(i18n::fill(i18n::tr("{path} cannot be read: {why}"), {{"path", u.path}, {"why", u.why}}));
    ImGui::EndChild();
}

}  // namespace ui::studio
