#include "ui/screens/studio/disk_changes/banner.hpp"

#include <imgui.h>

#include <algorithm>

#include "authoring/studio/workspace.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace ui::studio::disk_changes {

namespace {

constexpr shell::Color REMOVED = theme::rgb(224, 90, 90);
constexpr shell::Color ADDED = theme::rgb(127, 200, 127);
constexpr shell::Color NEUTRAL = theme::rgb(154, 154, 154);

}  // namespace

std::vector<std::string> diff_lines(std::string_view studio, std::string_view disk) {
    const std::string text = ::studio::reconcile::unified(studio, disk);
    std::vector<std::string> out;
    size_t from = 0;
    while (from < text.size()) {
        const size_t feed = text.find('\n', from);
        const size_t end = feed == std::string::npos ? text.size() : feed;
        out.emplace_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

shell::Color line_colour(std::string_view line) {
    if (line.starts_with("---") || line.starts_with("+++")) return NEUTRAL;
    if (line.starts_with("-")) return REMOVED;
    if (line.starts_with("+")) return ADDED;
    return NEUTRAL;
}

void toggle_diff(Conflict& c, std::string_view studio_text) {
    if (c.diff) c.diff.reset();
    else c.diff = diff_lines(studio_text, c.disk);
}

Answer banner(Conflict& c, std::string_view studio_text) {
    Answer answer = Answer::None;
    gui_host::label_wrapped(i18n::tr("The file changed on disk, and it has unsaved changes here."), theme::TEXT);
    if (gui_host::button(i18n::tr("Reload"))) answer = Answer::Reload;
    ImGui::SameLine();
    if (gui_host::button(i18n::tr("Keep mine"))) answer = Answer::KeepMine;
    ImGui::SameLine();
    if (gui_host::button(c.diff ? i18n::tr("Hide diff") : i18n::tr("Show diff"))) toggle_diff(c, studio_text);
    if (c.diff) {
        gui_host::separator(6);
        ImGui::PushFont(theme::font(theme::Style::Monospace));
        const float tall = std::min(380.0f, float(c.diff->size()) * ImGui::GetTextLineHeightWithSpacing() + 8);
        ImGui::BeginChild("studio-conflict-diff", ImVec2(0, tall));
        for (const std::string& line : *c.diff) gui_host::label_colored(line, line_colour(line));
        ImGui::EndChild();
        ImGui::PopFont();
    }
    return answer;
}

}  // namespace ui::studio::disk_changes
