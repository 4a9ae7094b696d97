// The Trigger tab: the selected trigger of the shown map with its When, If
// and Then rows.
#include <imgui.h>

#include <algorithm>

#include "authoring/studio/story_graph/story_graph.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/gui_host/items.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

void trigger_hint(std::string_view text) { gui_host::label_wrapped(text, theme::WEAK); }

void trigger_rows(const char* title, const std::vector<::studio::story::Row>& rows, bool kept) {
    ImGui::PushFont(theme::font(theme::Style::Heading));
    gui_host::label(i18n::tr(title));
    ImGui::PopFont();
    ImGui::PushFont(theme::font(theme::Style::Monospace));
    for (const auto& r : rows) gui_host::label(r.written());
    ImGui::PopFont();
    if (kept) trigger_hint(i18n::tr("These rows are written as tables: edit them in the Script tab."));
    gui_host::space(4);
}

}  // namespace

// Stand-in for ui::studio::story_forms: the trigger's rows are shown as their text, without the row forms that edit them.
void Viewer::trigger_tab() {
    if (!built_package || !map_view.shown) {
        trigger_hint(i18n::tr("Open a map to see its triggers."));
        return;
    }
    const ::studio::story_graph::Story story = ::studio::story_graph::build(*built_package, *map_view.shown);
    const auto node = std::find_if(story.nodes.begin(), story.nodes.end(), [&](const auto& n) {
        return n.kind == ::studio::story_graph::NodeKind::Trigger && n.key == selected_trigger;
    });
    if (node == story.nodes.end()) {
        trigger_hint(i18n::tr("Select a trigger in the list."));
        return;
    }
    ImGui::PushFont(theme::font(theme::Style::Heading));
    gui_host::label(icons::text(icons::of(0xE244)) + " " + node->name);
    ImGui::PopFont();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    gui_host::label_colored(i18n::tr("Trigger"), theme::WEAK);
    const auto text = workspace.text_of(node->file);
    if (!text) {
        trigger_hint(text.error());
        return;
    }
    const std::optional<::studio::story::TriggerDraft> draft = ::studio::story::trigger_draft(*text, node->name);
    if (!draft) {
        trigger_hint(i18n::tr("The trigger's text is not readable."));
        return;
    }
    gui_host::separator(6);
    trigger_rows("When", {draft->when}, false);
    trigger_rows("If", draft->if_rows, draft->if_kept);
    trigger_rows("Then", draft->then_rows, draft->then_kept);
}

}  // namespace ui::studio
