// The Trigger tab: the selected trigger of the shown map, its When, If and
// Then rows edited through the row forms; a frame's edits are one undo
// step, and a pick armed in a row waits for the Map tab.
#include <imgui.h>

#include <algorithm>

#include "authoring/studio/story/steps.hpp"
#include "authoring/studio/story_graph/story_graph.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/story_dialogs/story_dialogs.hpp"
#include "ui/screens/studio/story_forms/story_forms.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

namespace sf = story_forms;
using ::studio::story::Row;
using ::studio::story::Section;

void trigger_hint(std::string_view text) { gui_host::label_wrapped(text, theme::WEAK); }

// A section's header keeps its open state across triggers.
bool section_open(const char* title, const char* key) {
    ImGui::PushID("studio-inspector");
    ImGui::PushID("story-trigger");
    const std::string label = std::string(i18n::tr(title)) + "###" + key;
    const bool open = ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    gui_host::note(label);
    ImGui::PopID();
    ImGui::PopID();
    if (open) gui_host::space(2);
    return open;
}

// A list written with tables of its own is shown, never written back: the
// form's rows would drop those tables.
void kept_rows(const std::vector<Row>& rows) {
    ImGui::PushFont(theme::font(theme::Style::Monospace));
    for (const Row& r : rows) gui_host::label(r.written());
    ImGui::PopFont();
    trigger_hint(i18n::tr("These rows are written as tables: edit them in the Script tab."));
}

void list_section(sf::Ui& ui, const char* id, Section section, const char* key, const std::vector<Row>& rows, bool kept,
                  sf::FormCtx& ctx, const std::string& trigger, std::vector<::studio::doc::DocEdit>& edits,
                  std::vector<std::string>& log) {
    if (kept) return kept_rows(rows);
    const sf::ListEdit result = sf::list_editor(ui, id, section, rows, ctx);
    if (result.error) log.push_back(*result.error);
    else if (result.rows)
        for (auto& e : ::studio::story::set_trigger_list(trigger, key, *result.rows, true))
            edits.push_back(std::move(e));
}

// The draft of the last text read: the same text gives the same draft, and
// reading a large trigger file again every frame costs more than the form.
const std::optional<::studio::story::TriggerDraft>& draft_of(TriggerCache& c, const std::string& text,
                                                             const std::string& id) {
    if (!c.filled || id != c.id || text != c.text) {
        c.draft = ::studio::story::trigger_draft(text, id);
        c.text = text, c.id = id, c.filled = true;
    }
    return c.draft;
}

// The options of the last built package's map: gathering them walks the
// whole package, and the package only changes on a build.
const ::studio::story::Options& options_of(TriggerCache& c, const std::shared_ptr<const pack::load::Package>& package,
                                           const std::string& map) {
    if (package != c.package || map != c.map) {
        c.options = ::studio::story::Options::of(*package, map);
        c.package = package, c.map = map;
    }
    return c.options;
}

}  // namespace

void Viewer::trigger_tab() {
    if (!built_package || !map_view.shown) {
        trigger_hint(i18n::tr("Open a map to see its triggers."));
        return;
    }
    const std::shared_ptr<const pack::load::Package> package = built_package;
    const std::string map = *map_view.shown;
    const ::studio::story_graph::Story story = ::studio::story_graph::build(*package, map);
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
    const auto& draft = draft_of(*trigger_cache, *text, node->name);
    if (!draft) {
        trigger_hint(i18n::tr("The trigger's text is not readable."));
        return;
    }
    // The map shows where the trigger's places are.
    canvas.highlighted = ::studio::story::place_cells(*draft);
    sf::FormCtx ctx{options_of(*trigger_cache, package, map), nullptr, std::nullopt};
    if (const auto t = package->texts.find(story_dialogs::language_code()); t != package->texts.end())
        ctx.texts = &t->second;
    std::vector<::studio::doc::DocEdit> edits;
    sf::Ui& ui = sf::backend();
    const std::string& id = node->name;

    if (section_open("When", "when")) {
        const sf::RowEdit when = sf::row_editor(ui, "trigger-when", Section::When, draft->when, ctx, false, false);
        if (const auto* failed = std::get_if<sf::RowEdit::Failed>(&when.what)) log.push_back(failed->text);
        else if (const auto* replace = std::get_if<sf::RowEdit::Replace>(&when.what))
            edits.push_back(::studio::story::set_when(id, replace->row));
        gui_host::space(4);
    }
    if (section_open("If", "if")) {
        list_section(ui, "trigger-if", Section::If, "if", draft->if_rows, draft->if_kept, ctx, id, edits, log);
        gui_host::space(4);
    }
    if (section_open("Then", "then")) {
        list_section(ui, "trigger-then", Section::Then, "then", draft->then_rows, draft->then_kept, ctx, id, edits,
                     log);
        gui_host::space(4);
    }

    if (ctx.pick)
        pick_request = sf::PickRequest{ctx.pick->section, ctx.pick->row, ctx.pick->key, ctx.pick->area, id, node->file};
    if (!edits.empty()) {
        if (auto error = workspace.apply_doc(node->file, "trigger form", edits)) log.push_back(*error);
        else build_request = true;
    }
}

}  // namespace ui::studio
