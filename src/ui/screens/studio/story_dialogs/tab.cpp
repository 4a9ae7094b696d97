// The Dialogs tab: one dialog of the shown map picked, its speaker, title,
// text and choices edited in the interface language, choices added and
// removed, and a preview of the window as the game first shows it.
#include <imgui.h>

#include <map>
#include <utility>

#include "authoring/studio/story/steps.hpp"
#include "authoring/studio/story_graph/story_graph.hpp"
#include "authoring/studio/texts/texts.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/forms/forms.hpp"
#include "ui/screens/studio/story_dialogs/story_dialogs.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

// Per cell: the value it was showing, what is typed over it and whether it
// had the keyboard when last drawn.
struct CellMemory {
    std::string shown, buffer;
    bool active = false;
};
std::map<std::pair<int, ImGuiID>, CellMemory>& cell_memory() {
    static std::map<std::pair<int, ImGuiID>, CellMemory> cells;
    return cells;
}

// The cell's field over its remembered buffer, which a value changed from
// outside replaces; the buffer when the field let go with another text, also
// to a window that took the focus between two frames.
std::optional<std::string> dialog_cell(const std::pair<std::string, std::string>& key, const std::string& current,
                                       bool multiline, float width = 0) {
    ImGui::PushID(key.first.c_str());
    ImGui::PushID(key.second.c_str());
    const std::pair<int, ImGuiID> id{forms::context_token(), ImGui::GetID("##cell")};
    auto& memory = cell_memory();
    auto it = memory.find(id);
    if (it == memory.end() || it->second.shown != current)
        it = memory.insert_or_assign(id, CellMemory{current, current, false}).first;
    std::string& buffer = it->second.buffer;
    const float w = std::max(width > 0 ? width : ImGui::GetContentRegionAvail().x, 40.0f);
    if (multiline) {
        typing::lines("##cell", buffer, ImVec2(w, 4 * ImGui::GetTextLineHeightWithSpacing()));
    } else {
        ImGui::SetNextItemWidth(w);
        typing::line("##cell", buffer);
    }
    const bool active = ImGui::IsItemActive();
    if (active && buffer != current) forms::hold_typing();
    std::optional<std::string> out;
    if (std::exchange(it->second.active, active) && !active && buffer != current) out = buffer;
    ImGui::PopID();
    ImGui::PopID();
    return out;
}

void hint(std::string_view text) { gui_host::label_wrapped(text, theme::WEAK); }

void small(std::string_view text, shell::Color color) {
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_colored(text, color);
    ImGui::PopFont();
}

}  // namespace

std::optional<std::string> Viewer::inline_cell(const std::pair<std::string, std::string>& key,
                                               const std::string& current) {
    return dialog_cell(key, current, false);
}

void Viewer::apply_one(const std::string& path, std::string_view label, const ::studio::doc::DocEdit& edit) {
    if (auto error = workspace.apply_docs(std::string(i18n::tr(label)), {{path, {edit}}})) log.push_back(*error);
    else build_request = true;
}

void Viewer::apply_text(const std::string& path, std::string_view label, const ::studio::doc::DocEdit& edit) {
    if (workspace.text_of(path)) {
        apply_one(path, label, edit);
        return;
    }
    // No texts file in this language yet: made in the same undo step.
    const std::string shown(i18n::tr(label));
    workspace.begin_group();
    std::optional<std::string> error = workspace.create_text_file(path, "", shown);
    if (!error) error = workspace.apply_doc(path, shown, {edit});
    if (error) {
        workspace.cancel_group();
        log.push_back(*error);
        return;
    }
    workspace.end_group(shown);
    build_request = true;
}

void Viewer::new_choice(const pack::load::Package& package, const std::string& dialog) {
    auto created = ::studio::story::add_choice_steps(package, dialog, ::studio::story::texts_of(workspace));
    if (!created) {
        log.push_back(created.error());
        return;
    }
    std::map<std::string, std::vector<::studio::doc::DocEdit>> by_file;
    for (const ::studio::story::Step& step : created->steps) {
        if (const auto* c = std::get_if<::studio::story::Step::Create>(&step.what)) {
            log.push_back(c->path + ": the file is missing");
            return;
        }
        const auto& e = std::get<::studio::story::Step::Edit>(step.what);
        auto& list = by_file[e.path];
        list.insert(list.end(), e.edits.begin(), e.edits.end());
    }
    std::vector<std::pair<std::string, std::vector<::studio::doc::DocEdit>>> edits(by_file.begin(), by_file.end());
    if (auto error = workspace.apply_docs(std::string(i18n::tr("New choice")), edits)) log.push_back(*error);
    else build_request = true;
}

void Viewer::dialogs_tab() {
    ImGui::BeginChild("studio-story-dialogs", ImVec2(0, 0));
    dialogs_body();
    ImGui::EndChild();
}

void Viewer::dialogs_body() {
    namespace sd = story_dialogs;
    if (!built_package || !map_view.shown) {
        hint(i18n::tr("Open a map to see its dialogs."));
        return;
    }
    const std::shared_ptr<const pack::load::Package> package = built_package;
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& n : ::studio::story_graph::build(*package, *map_view.shown).nodes)
        if (n.kind == ::studio::story_graph::NodeKind::Dialog) list.emplace_back(n.name, n.file);
    if (list.empty()) {
        hint(i18n::tr("This map has no dialogs."));
        return;
    }
    auto chosen = std::find_if(list.begin(), list.end(), [&](const auto& d) { return d.first == selected_dialog; });
    if (chosen == list.end()) {
        chosen = list.begin();
        selected_dialog = chosen->first;
    }
    const std::string id = chosen->first, file = chosen->second;

    std::optional<std::string> picked;
    ImGui::AlignTextToFramePadding();
    gui_host::label(i18n::tr("Dialog"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##studio-story-dialog", id.c_str())) {
        for (const auto& [other, _] : list)
            if (gui_host::selectable(other + "##pick-" + other, other == id)) picked = other;
        ImGui::EndCombo();
    } else {
        gui_host::note(id);
    }
    gui_host::separator(6);
    if (picked) {
        selected_dialog = *picked;
        return;
    }

    const auto text = workspace.text_of(file);
    const std::optional<::studio::story::DialogDraft> draft = text ? ::studio::story::dialog_draft(*text, id)
                                                                   : std::nullopt;
    if (!draft) {
        hint(i18n::tr("The dialog's text is not readable."));
        return;
    }
    const std::string lang = sd::language_code();
    const auto text_in_lang = [&](const std::string& key) {
        if (const auto l = package->texts.find(lang); l != package->texts.end())
            if (const auto t = l->second.find(key); t != l->second.end()) return t->second;
        return std::string();
    };
    const auto set_text = [&](const std::string& key, const std::string& typed, std::string_view label) {
        const auto [path, edit] = ::studio::texts::set_cell(lang, key, typed);
        apply_text(path, label, edit);
    };

    ImGui::AlignTextToFramePadding();
    gui_host::label(i18n::tr("Speaker"));
    ImGui::SameLine();
    if (auto typed = inline_cell({"speaker", id}, draft->speaker.value_or(""))) {
        std::optional<::studio::story::Row> value;
        if (!typed->empty()) value = ::studio::story::Row::string(*typed);
        apply_one(file, "Speaker", ::studio::story::set_dialog_key(id, "speaker", value));
    }
    ImGui::AlignTextToFramePadding();
    gui_host::label(i18n::tr("Title"));
    ImGui::SameLine();
    if (auto typed = inline_cell({"title", id}, text_in_lang(draft->title))) set_text(draft->title, *typed, "Title");
    gui_host::label(i18n::tr("Text"));
    if (auto typed = dialog_cell({"text", id}, text_in_lang(draft->text), true)) set_text(draft->text, *typed, "Text");
    gui_host::separator(6);

    for (const ::studio::story::ChoiceDraft& c : draft->choices) {
        ImGui::PushID(c.id.c_str());
        const float w = std::max(ImGui::GetContentRegionAvail().x * 0.5f, 120.0f);
        if (auto typed = dialog_cell({"choice", c.id}, text_in_lang(c.text), false, w))
            set_text(c.text, *typed, "Choice");
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        gui_host::label(sd::target_text(c.then_rows));
        for (const auto& cond : c.if_rows) {
            ImGui::SameLine();
            small("[" + sd::cond_text(cond) + "]", theme::WEAK);
        }
        ImGui::PopID();
    }
    const bool room = draft->choices.size() < ::studio::story::MAX_CHOICES;
    if (gui_host::button(std::string(i18n::tr("New choice")) + "##story-new-choice", 0, 0, room))
        new_choice(*package, id);
    if (!room) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        small(i18n::tr("A window shows at most five choices."), theme::WEAK);
    }
    for (const ::studio::story::ChoiceDraft& c : draft->choices) {
        ImGui::PushID(c.id.c_str());
        ImGui::AlignTextToFramePadding();
        gui_host::label(c.id);
        ImGui::SameLine();
        if (ImGui::SmallButton(std::string(i18n::tr("Remove")).c_str()))
            apply_one(file, "Remove", ::studio::story::drop_choice(id, c.id));
        gui_host::note(i18n::tr("Remove"));
        ImGui::PopID();
    }
    gui_host::separator(6);

    // The preview, framed.
    const sd::Starts starts = sd::starting_values(*package);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::Indent(6);
    gui_host::space(6);
    ImGui::PushFont(theme::font(theme::Style::Heading));
    gui_host::label(i18n::tr("Preview"));
    if (draft->speaker) gui_host::label(sd::text_or_key(*package, lang, *draft->speaker));
    ImGui::PopFont();
    gui_host::label_wrapped(sd::text_or_key(*package, lang, draft->text), theme::TEXT);
    for (const ::studio::story::ChoiceDraft& c : draft->choices) {
        bool blocked = false;
        for (const auto& cond : c.if_rows)
            if (sd::holds(cond, starts) == std::optional<bool>(false)) {
                blocked = true;
                break;
            }
        gui_host::button(sd::text_or_key(*package, lang, c.text) + "##preview-" + c.id, 0, 0, !blocked);
        if (blocked) {
            std::string all;
            for (const auto& cond : c.if_rows) all += (all.empty() ? "" : ", ") + sd::cond_text(cond);
            small(all, theme::rgb(160, 160, 160));
        }
    }
    small(i18n::tr("conditions use the variables' starting values"), theme::WEAK);
    gui_host::space(6);
    ImGui::Unindent(6);
    const ImVec2 bottom = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRect(top, ImVec2(top.x + ImGui::GetContentRegionAvail().x, bottom.y),
                                        ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().FrameRounding);
}

}  // namespace ui::studio
