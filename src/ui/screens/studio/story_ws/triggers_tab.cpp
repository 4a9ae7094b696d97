// The Triggers tab: the shown map's triggers, searchable, each selecting
// the trigger the Trigger tab shows, with buttons that make a new trigger
// empty or from a template as one undo step and select it.
#include <imgui.h>

#include <algorithm>
#include <map>

#include "authoring/studio/story/steps.hpp"
#include "authoring/studio/story_graph/story_graph.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/forms/forms.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/story_ws/story_ws.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"
#include "ui/screens/studio/viewer.hpp"
#include "ui/screens/studio/vocab_labels/vocab_labels.hpp"

namespace ui::studio {

using ::studio::story::Section;

namespace story_ws {

std::string template_title(std::string_view title) {
    for (const Template& t : TEMPLATES)
        if (t.title == title) return std::string(i18n::tr(title));
    return std::string(title);
}

}  // namespace story_ws

namespace {

constexpr float MOMENT_MIN_W = 90;

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The search text of a field, by context and id, while the studio runs.
std::string& trigger_query() {
    static std::map<std::pair<int, ImGuiID>, std::string> queries;
    return queries[{forms::context_token(), ImGui::GetID("studio-story-trigger-search")}];
}

// A trigger's row text: its moment's own label, then the rest of its text.
std::string moment_words(const ::studio::story_graph::Node& n) {
    const size_t space = n.text.find(' ');
    std::string shown = vocab_labels::kind_label(Section::When, n.text.substr(0, space));
    if (space == std::string::npos || space + 1 >= n.text.size()) return shown;
    return shown + " " + n.text.substr(space + 1);
}

// Text in lines that fit the pane, one under the other from where it starts.
void column(std::string_view text, shell::Color colour) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    ImGui::BeginGroup();
    while (at < end) {
        const char* cut = font->CalcWordWrapPositionA(scale, at, end, width);
        if (cut == at)  // not even one glyph fits: one a line
            for (++cut; cut < end && (uint8_t(*cut) & 0xC0) == 0x80;) ++cut;
        gui_host::label_colored(std::string_view(at, size_t(cut - at)), colour);
        at = cut;
        while (at < end && *at == ' ') ++at;
    }
    ImGui::EndGroup();
}

}  // namespace

void Viewer::create_trigger(std::string_view label, const base::Result<::studio::story::Created, std::string>& result) {
    if (!result) {
        log.push_back(result.error());
        return;
    }
    if (auto error = ::studio::story::apply_steps(workspace, result->steps, std::string(label))) {
        log.push_back(*error);
        return;
    }
    selected_trigger = ::studio::story_graph::trigger_id(result->id);
    build_request = true;
}

void Viewer::triggers_tab() {
    if (!built_package || !map_view.shown) {
        gui_host::label_wrapped(i18n::tr("Open a map to see its triggers."), theme::WEAK);
        // Drawn all the same, so the author sees what opens with a map.
        gui_host::button("+ " + std::string(i18n::tr("New trigger")) + "##story-new-trigger", 0, 0, false);
        return;
    }
    const std::shared_ptr<const pack::load::Package> package = built_package;
    const std::string map = *map_view.shown;
    const ::studio::story_graph::Story story = ::studio::story_graph::build(*package, map);

    // The header: the list's glyph, its title and the map.
    ImGui::PushFont(theme::font(theme::Style::Heading));
    gui_host::label(icons::text(icons::of(0xE244)) + " " + std::string(i18n::tr("Triggers")));
    ImGui::PopFont();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    gui_host::label_colored(map, theme::WEAK);

    if (gui_host::button("+ " + std::string(i18n::tr("New trigger")) + "##story-new-trigger"))
        create_trigger(i18n::tr("New trigger"),
                       ::studio::story::new_trigger_steps(*package, map, ::studio::story::texts_of(workspace)));
    const std::string face(i18n::tr("From template"));
    const float combo_w = std::max(ImGui::CalcTextSize(face.c_str()).x + ImGui::GetFrameHeight() + 16, 120.0f);
    // The row wraps when the pane is too narrow for both.
    ImGui::SameLine();
    if (ImGui::GetContentRegionAvail().x < combo_w) ImGui::NewLine();
    ImGui::SetNextItemWidth(combo_w);
    if (ImGui::BeginCombo("##studio-story-template", face.c_str())) {
        for (const story_ws::Template& t : story_ws::TEMPLATES)
            if (gui_host::selectable(story_ws::template_title(t.title), false))
                create_trigger(i18n::tr("From template"),
                               ::studio::story::template_steps(*package, map, t.text,
                                                               ::studio::story::texts_of(workspace)));
        ImGui::EndCombo();
    } else {
        gui_host::note(face);
    }

    std::string& query = trigger_query();
    ImGui::SetNextItemWidth(-1);
    const std::string hint(i18n::tr("Search"));
    typing::line("##studio-story-trigger-search", query, hint.c_str());
    const std::string wanted = lowered(query);

    for (const auto& n : story.nodes) {
        if (n.kind != ::studio::story_graph::NodeKind::Trigger) continue;
        if (!wanted.empty() && lowered(n.name).find(wanted) == std::string::npos) continue;
        const bool chosen = selected_trigger == n.key;
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_Header));
        if (gui_host::button(n.name + "##story-trigger-" + n.key)) selected_trigger = n.key;
        if (chosen) ImGui::PopStyleColor();
        gui_host::tooltip(n.name);
        // Beside the button while a few words fit there, else below it.
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x < MOMENT_MIN_W) ImGui::NewLine();
        ImGui::AlignTextToFramePadding();
        column(moment_words(n), theme::WEAK);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", n.text.substr(0, n.text.find(' ')).c_str());
    }

    gui_host::separator(6);
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_colored(i18n::tr("From the QM map · read only"), theme::WEAK);
    ImGui::PopFont();
    const auto m = package->maps.find(map);
    if (m == package->maps.end() || !m->second.events) return;
    for (size_t i = 0; i < m->second.events->event.size(); ++i)
        gui_host::label("#" + std::to_string(i + 1) + " " + std::string(i18n::tr("QM event")));
}

}  // namespace ui::studio
