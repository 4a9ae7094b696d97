#include "ui/screens/studio/script/script.hpp"

#include <imgui.h>

#include <algorithm>

#include "authoring/studio/map/locate.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "core/i18n/tr.hpp"
#include "packages/pack/load/line.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/files/files.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio::script {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What the editor is to take once it is active; kept across passes because
// focusing it takes a frame. UI thread only.
struct Pending {
    std::string path;
    size_t begin = 0, end = 0;  // bytes
};
std::optional<Pending> pending_cursor;
std::optional<size_t> seen_cursor;  // bytes, of the active editor

int on_editor(ImGuiInputTextCallbackData* data) {
    if (pending_cursor) {
        const int size = data->BufTextLen;
        data->SelectionStart = std::clamp(int(pending_cursor->begin), 0, size);
        data->SelectionEnd = data->CursorPos = std::clamp(int(pending_cursor->end), 0, size);
        pending_cursor.reset();
    }
    seen_cursor = size_t(std::max(data->CursorPos, 0));
    return 0;
}

}  // namespace

size_t char_of(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    size_t n = 0;
    for (size_t i = 0; i < byte; ++i) n += !continuation(text[i]);
    return n;
}

size_t byte_of(std::string_view text, size_t chars) {
    size_t i = 0;
    for (size_t n = 0; i < text.size(); ++i) {
        if (continuation(text[i])) continue;
        if (n++ == chars) return i;
    }
    return text.size();
}

std::optional<Place> place_of(std::string_view text, const Reveal& reveal) {
    if (const auto* line = std::get_if<RevealLine>(&reveal)) {
        size_t at = 0;
        for (uint32_t n = 1; n < line->line && at < text.size(); ++n) {
            const size_t feed = text.find('\n', at);
            at = feed == std::string_view::npos ? text.size() : feed + 1;
        }
        const size_t c = char_of(text, at);
        return Place{c, c, std::max<uint32_t>(line->line, 1)};
    }
    if (const auto* range = std::get_if<RevealRange>(&reveal))
        return Place{char_of(text, range->begin), char_of(text, std::max(range->begin, range->end)), range->line};
    return std::nullopt;
}

float scroll_of(uint32_t line, float row_height) { return row_height * float(line > 4 ? line - 4 : 0); }

bool follow_cursor(::studio::Workspace& workspace, std::optional<std::pair<std::string, size_t>>& last_cursor,
                   std::optional<::studio::map::Selection>& selection, const std::optional<std::string>& shown_map,
                   const std::string& path, size_t cursor) {
    if (last_cursor && last_cursor->first == path && last_cursor->second == cursor) return false;
    last_cursor = std::pair(path, cursor);
    const std::optional<std::string> map = ::studio::map::map_of_file(path);
    if (!map || map != shown_map) return false;
    const auto text = workspace.text_of(path);
    if (!text) return false;
    const auto at = workspace.locator_at(path, byte_of(text.value(), cursor));
    if (!at) return false;
    const std::optional<::studio::map::Selection> chosen = ::studio::map::selection_of(*at);
    if (!chosen || chosen == selection) return false;
    selection = chosen;
    return true;
}

}  // namespace ui::studio::script

namespace ui::studio {

void Viewer::script_tab() {
    const char* none = "No file open: pick a text file in the file system.";
    if (workspace.docs.empty()) {
        gui_host::label_wrapped(i18n::tr(none), theme::WEAK);
        return;
    }
    for (size_t i = 0; i < workspace.docs.size(); ++i) {
        const ::studio::Doc& d = workspace.docs[i];
        const std::string name = std::string(files::leaf_name(d.path)) + (d.is_dirty() ? " (*)" : "");
        if (i > 0) {
            const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x +
                                ImGui::CalcTextSize(name.c_str()).x;
            if (right < ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) ImGui::SameLine();
        }
        ImGui::PushID(int(i));
        if (gui_host::selectable(name, selected_doc == i)) selected_doc = i;
        if (ImGui::IsItemHovered()) gui_host::tooltip(d.path);
        ImGui::PopID();
    }
    gui_host::separator(6);
    if (!selected_doc || *selected_doc >= workspace.docs.size()) {
        gui_host::label_wrapped(i18n::tr(none), theme::WEAK);
        return;
    }
    ::studio::Doc& doc = workspace.docs[*selected_doc];
    ImGui::PushFont(theme::font(theme::Style::Monospace));
    const float row = ImGui::GetTextLineHeight();
    std::optional<float> scroll;
    if (const std::optional<script::Place> place = script::place_of(doc.text, reveal)) {
        script::pending_cursor =
            script::Pending{doc.path, script::byte_of(doc.text, place->begin), script::byte_of(doc.text, place->end)};
        scroll = script::scroll_of(place->line, row);
    }
    reveal = std::monostate{};
    if (script::pending_cursor && script::pending_cursor->path != doc.path) script::pending_cursor.reset();
    ImGui::BeginChild("studio-script-scroll", ImVec2(0, 0), false);
    if (scroll) ImGui::SetScrollY(*scroll);
    // As tall as the text, and at least the pane.
    const float lines = float(std::count(doc.text.begin(), doc.text.end(), '\n') + 2);
    const ImVec2 size(ImGui::GetContentRegionAvail().x, std::max(ImGui::GetContentRegionAvail().y, lines * row + 8));
    if (script::pending_cursor) ImGui::SetKeyboardFocusHere();
    const std::string before = doc.text;
    script::seen_cursor.reset();
    const bool changed =
        typing::lines("##studio-script", doc.text, size, ImGuiInputTextFlags_AllowTabInput, script::on_editor);
    ImGui::EndChild();
    ImGui::PopFont();
    if (changed && doc.text != before) {
        workspace.begin_text_edit(doc.path, before);
        typed = true;
    }
    if (script::seen_cursor)
        script::follow_cursor(workspace, last_cursor, selection, map_view.shown, doc.path,
                              script::char_of(doc.text, *script::seen_cursor));
}

}  // namespace ui::studio
