#include "ui/screens/studio/inspector_kit/kit.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/local/local.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/forms/forms.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"

namespace ui::studio::inspector_kit {

namespace {

// A toolkit id in the context it stands in (forms::context_token): what is
// kept under it never passes to another context's field of the same id.
using InContext = std::pair<int, ImGuiID>;
InContext in_context(ImGuiID id) { return {forms::context_token(), id}; }

// Texts the toolkit keeps no room for, by their ids: queries and rows being typed in.
inline constinit local::Local<std::map<InContext, std::string>> KIT_TEXTS{
    [] { return std::map<InContext, std::string>(); }};
// The flag "studio-inspector-find": the search field is to take the keyboard.
inline constinit local::Local<bool> KIT_FIND{[] { return false; }};
// The rows that had the keyboard when last drawn.
inline constinit local::Local<std::set<InContext>> KIT_TYPING{[] { return std::set<InContext>(); }};
// The counter of the section being drawn (its id taken where the section
// begins: the rows stand under ids of their own).
inline constinit local::Local<ImGuiID> KIT_SECTION{[] { return ImGuiID(0); }};

ImU32 u32(shell::Color c) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a)); }

// A text wrapped at the wrap position the caller pushed.
void wrapped(std::string_view text, shell::Color color) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(color.r, color.g, color.b, color.a));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    gui_host::note(text);
}

ImGuiID id_of(std::string_view text) { return ImGui::GetID(text.data(), text.data() + text.size()); }

// The counter of a section and the query it counted for.
std::pair<ImGuiID, ImGuiID> counter_ids(std::string_view section) {
    const std::string name = "studio-inspector-count/" + std::string(section);
    return {id_of(name), id_of(name + "/query")};
}

bool icon_button(char32_t icon, std::string_view id, float side, bool enabled, std::string_view hover) {
    ImGui::PushFont(theme::font_at(14));
    const bool clicked = gui_host::button(icons::text(icon) + "##" + std::string(id), side, side, enabled);
    ImGui::PopFont();
    gui_host::tooltip(i18n::tr(hover));
    return clicked;
}

// A row when the query matches it: counted, spacing across 4, the label
// column, the editor given its width, and the reset button.
template <class Editor>
Outcome row_of(std::string_view query, const Row& row, Editor&& editor) {
    Outcome out;
    if (!matches(query, row.label, row.key)) return out;
    count_shown(query);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, ImGui::GetStyle().ItemSpacing.y));
    label_column(row);
    ImGui::SameLine();
    editor(std::max(ImGui::GetContentRegionAvail().x - 28, 40.0f), out);
    ImGui::SameLine();
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - 24));
    out.reset = icon_button(icons::ARROW_CCW, "reset", 24, row.set, "Reset to the base value");
    ImGui::PopStyleVar();
    return out;
}

}  // namespace

void header(char32_t icon, std::string_view title, std::string_view subtitle) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(at.x + 8, at.y + 8));
    ImGui::BeginGroup();
    const std::string glyph = icons::text(icon);
    ImGui::PushFont(theme::font(theme::Style::Heading));
    const ImVec2 g = ImGui::CalcTextSize(glyph.c_str());
    const float side = std::max(g.x, g.y) + 12;
    const ImVec2 badge = ImGui::GetCursorScreenPos();
    list->AddRectFilled(badge, ImVec2(badge.x + side, badge.y + side), u32(theme::rgb(19, 21, 24)), 6);
    ImGui::SetCursorScreenPos(ImVec2(badge.x + (side - g.x) / 2, badge.y + (side - g.y) / 2));
    gui_host::label(glyph);
    ImGui::PopFont();
    ImGui::SetCursorScreenPos(badge);
    ImGui::Dummy(ImVec2(side, side));
    ImGui::SameLine(0, 8);
    ImGui::BeginGroup();
    ImGui::PushFont(theme::font(theme::Style::Heading));
    gui_host::label(title);
    ImGui::PopFont();
    ImGui::PushFont(theme::font(theme::Style::Monospace));
    gui_host::label_colored(subtitle, theme::WEAK);
    ImGui::PopFont();
    ImGui::EndGroup();
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + 8;
    list->ChannelsSetCurrent(0);
    list->AddRectFilled(at, ImVec2(at.x + width, bottom), u32(theme::rgb(41, 45, 52)), 4);
    list->ChannelsMerge();
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(width, bottom - at.y + 4));
}

std::string search_with(std::string_view id, std::string_view hint) {
    ImGui::PushID(id.data(), id.data() + id.size());
    std::string& query = KIT_TEXTS.slot()[in_context(ImGui::GetID("query"))];
    ImGui::AlignTextToFramePadding();
    gui_host::label_colored(icons::text(icons::MAGNIFIER), theme::WEAK);
    if (gui_host::item_clicked()) ask_find();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 32, 40.0f));
    // Once the button that asked is up: a press still held takes the
    // keyboard back for the window it lies in.
    if (KIT_FIND.slot() && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        KIT_FIND.slot() = false;
        ImGui::SetKeyboardFocusHere();
    }
    typing::line("##query", query, std::string(hint).c_str());
    ImGui::SameLine();
    if (icon_button(icons::CROSS, "clear", 22, !query.empty(), "Clear the search")) query.clear();
    ImGui::PopID();
    return std::string(search::unicode::trim(query));
}

void ask_find() { KIT_FIND.slot() = true; }

bool matches(std::string_view query, std::string_view label, std::string_view key) {
    using search::unicode::lower;
    const std::string q = lower(search::unicode::trim(query));
    return q.empty() || lower(label).find(q) != std::string::npos || lower(key).find(q) != std::string::npos;
}

bool section_begin(std::string_view section, std::string_view query) {
    const auto [count, counted_for] = counter_ids(section);
    KIT_SECTION.slot() = count;
    if (query.empty()) return true;
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const int asked = int(id_of(query));
    if (storage->GetInt(count, -1) == 0 && storage->GetInt(counted_for, 0) == asked) return false;
    // The studio draws every frame, so a count that changed shows itself next frame.
    storage->SetInt(count, 0);
    storage->SetInt(counted_for, asked);
    return true;
}

void count_shown(std::string_view query) {
    if (query.empty()) return;
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID count = KIT_SECTION.slot();
    storage->SetInt(count, std::max(storage->GetInt(count, 0), 0) + 1);
}

void label_column(const Row& row) {
    const float width = std::max(ImGui::GetFontSize(), 13.5f) / 13.5f * 112 - 4;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos(ImVec2(at.x + 12, at.y));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 12);
    ImGui::AlignTextToFramePadding();
    wrapped(row.label, row.set ? theme::TEXT : theme::WEAK);
    if (row.set)
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + 4, at.y + ImGui::GetFrameHeight() / 2), 3,
                                                    u32(theme::ACCENT));
    if (row.show_key) {
        ImGui::PushFont(theme::font(theme::Style::Small));
        wrapped(row.key, theme::DIM);
        ImGui::PopFont();
    }
    ImGui::PopTextWrapPos();
    const float used = ImGui::GetCursorScreenPos().y - at.y;
    ImGui::SetCursorScreenPos(ImVec2(at.x, ImGui::GetCursorScreenPos().y));
    ImGui::Dummy(ImVec2(width, std::max(26.0f - used, 0.0f)));
    ImGui::EndGroup();
    if (ImGui::IsItemHovered())
        gui_host::tooltip(i18n::fill(i18n::tr("{label}: key in the file"), {{"label", std::string(row.label)}}) + "\n" +
                          std::string(row.key));
}

Outcome text_row(std::string_view query, const Row& row, std::string_view id,
                 std::optional<std::string_view> description) {
    return row_of(query, row, [&](float width, Outcome& out) {
        ImGui::BeginGroup();
        const std::string field = "##inspect-field/" + std::string(row.key) + "/" + std::string(id);
        const ImGuiID field_id = ImGui::GetID(field.c_str());
        std::string& text = KIT_TEXTS.slot()[in_context(field_id)];
        // The text typed stays past the field's focus, for the frame that
        // finds it let go (also to a window that took the focus).
        std::set<InContext>& typing = KIT_TYPING.slot();
        const InContext key = in_context(field_id);
        const bool was_typing = typing.count(key) > 0;
        if (!was_typing && ImGui::GetActiveID() != field_id) text = std::string(row.value);
        ImGui::SetNextItemWidth(width);
        typing::line(field.c_str(), text);
        const bool active = ImGui::IsItemActive();
        if (active) typing.insert(key);
        else typing.erase(key);
        if (active && text != row.value) forms::hold_typing();
        if (was_typing && !active && text != row.value) out.set = text;
        if (description) {
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
            ImGui::PushFont(theme::font(theme::Style::Small));
            wrapped(*description, theme::WEAK);
            ImGui::PopFont();
            ImGui::PopTextWrapPos();
            if (ImGui::IsItemHovered()) gui_host::tooltip(row.value);
        }
        ImGui::EndGroup();
    });
}

Outcome switch_row(std::string_view query, const Row& row) {
    return row_of(query, row, [&](float, Outcome& out) {
        bool on = row.value == "true";
        if (ImGui::Checkbox("##inspect-switch", &on)) out.set = on ? "true" : "false";
    });
}

Outcome toml_row(std::string_view query, const Row& row) {
    return row_of(query, row, [&](float width, Outcome&) {
        ImGui::BeginGroup();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        ImGui::PushFont(theme::font(theme::Style::Monospace));
        wrapped(row.set ? row.value : "\u2014", theme::TEXT);
        ImGui::PopFont();
        ImGui::PushFont(theme::font(theme::Style::Small));
        wrapped(i18n::tr("Edit in the Script tab"), theme::WEAK);
        ImGui::PopFont();
        ImGui::PopTextWrapPos();
        ImGui::EndGroup();
    });
}

}  // namespace ui::studio::inspector_kit
