#include "ui/screens/studio/palette/palette.hpp"

#include <imgui.h>

#include <algorithm>

#include "authoring/studio/palette/rank.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"

namespace ui::studio::palette {

std::vector<Row> command_rows(const commands::Overrides& keys) {
    std::vector<Row> out;
    for (commands::PaletteRow& r : commands::palette_rows(keys)) {
        Row row;
        row.label = std::move(r.label);
        row.scope = std::move(r.group);
        row.key = r.key.value_or(std::string());
        row.terms = std::move(r.words);
        row.icon = icons::text(r.icon);
        row.command = std::string(r.id);
        row.enabled = r.enabled;
        out.push_back(std::move(row));
    }
    return out;
}

void Palette::take_request(std::vector<Row> fresh) {
    if (!open_with) return;
    rows = std::move(fresh);
    query = std::move(*open_with);
    open_with.reset();
    ranked_for.reset();
    ranked.clear();
    highlighted = 0;
    open = focus = true;
}

bool Palette::keys_before(const Keys& keys) {
    if (!open) return false;
    if (keys.escape) {
        open = false;
        return false;
    }
    if (ranked_for != query) {
        std::vector<std::vector<std::string_view>> terms;
        terms.reserve(rows.size());
        for (const Row& r : rows) terms.emplace_back(r.terms.begin(), r.terms.end());
        ranked.clear();
        for (const auto& [index, s] : ::studio::palette::rank(query, terms)) ranked.push_back(index);
        ranked_for = query;
        highlighted = std::min(highlighted, ranked.empty() ? 0 : ranked.size() - 1);
    }
    const size_t n = shown();
    for (int i = 0; i < keys.down; ++i)
        if (n > 0 && highlighted + 1 < n) ++highlighted;
    for (int i = 0; i < keys.up; ++i)
        if (highlighted > 0) --highlighted;
    return true;
}

std::optional<std::string> Palette::settle(const Keys& keys, bool query_changed, std::optional<size_t> clicked) {
    std::optional<size_t> chosen;
    if (keys.enter && highlighted < shown() && rows[ranked[highlighted]].enabled) chosen = ranked[highlighted];
    if (!chosen && clicked && *clicked < shown() && rows[ranked[*clicked]].enabled) chosen = ranked[*clicked];
    if (query_changed) highlighted = 0;
    if (!chosen) return std::nullopt;
    open = false;
    return rows[*chosen].command;
}

namespace {

ImU32 col(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

bool pressed_plain(ImGuiKey key) {
    const ImGuiIO& io = ImGui::GetIO();
    return !io.KeyCtrl && !io.KeyShift && !io.KeyAlt && ImGui::IsKeyPressed(ImGui::GetKeyIndex(key));
}

// One 26-point row; true when clicked.
bool draw_row(const Row& row, bool highlighted, bool& hovered) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f), h = 26;
    const bool clicked = ImGui::InvisibleButton("##palette-row", ImVec2(w, h));
    hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + w, at.y + h);
    if (highlighted) {
        list->AddRectFilled(at, end, col(51, 56, 65), 3);
        list->AddRect(at, end, col(79, 140, 255), 3, 0, 1);
    } else if (hovered) {
        list->AddRectFilled(at, end, col(41, 45, 52), 3);
    }
    ImFont* body = ImGui::GetFont();
    const float mid = at.y + h / 2;
    list->AddText(body, 16, ImVec2(at.x + 8, mid - 8), col(228, 231, 236), row.icon.c_str());
    const ImU32 label_colour = row.enabled ? col(228, 231, 236) : col(110, 117, 128);
    list->AddText(body, 13.5f, ImVec2(at.x + 32, mid - 13.5f / 2), label_colour, row.label.c_str());
    const float label_w = body->CalcTextSizeA(13.5f, FLT_MAX, 0, row.label.c_str()).x;
    std::string hint = row.scope;
    if (!row.enabled && !row.key.empty()) hint += " · " + row.key;
    list->AddText(body, 12, ImVec2(at.x + 32 + label_w + 8, mid - 6), col(160, 167, 178), hint.c_str());
    if (row.enabled && !row.key.empty()) {
        ImFont* mono = theme::font(theme::Style::Monospace);
        const float kw = mono->CalcTextSizeA(12, FLT_MAX, 0, row.key.c_str()).x;
        list->AddText(mono, 12, ImVec2(end.x - 8 - kw, mid - 6), col(200, 200, 200), row.key.c_str());
    }
    return clicked && row.enabled;
}

}  // namespace

std::optional<std::string> Palette::show(const commands::Overrides& bindings) {
    if (open_with) take_request(command_rows(bindings));
    if (!open) return std::nullopt;
    Keys keys;
    keys.down = pressed_plain(ImGuiKey_DownArrow) ? 1 : 0;
    keys.up = pressed_plain(ImGuiKey_UpArrow) ? 1 : 0;
    keys.enter = pressed_plain(ImGuiKey_Enter) || pressed_plain(ImGuiKey_KeyPadEnter);
    keys.escape = pressed_plain(ImGuiKey_Escape);
    if (!keys_before(keys)) return std::nullopt;

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + 60), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(31 / 255.f, 34 / 255.f, 39 / 255.f, 1));
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(53 / 255.f, 58 / 255.f, 67 / 255.f, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
    bool query_changed = false;
    std::optional<size_t> clicked;
    if (ImGui::Begin("##studio-palette", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove)) {
        ImGui::BeginChild("studio-palette-content", ImVec2(564, 314), false, ImGuiWindowFlags_NoScrollbar);
        ImGui::SetNextItemWidth(-1);
        if (focus) {
            ImGui::SetKeyboardFocusHere();
            focus = false;
        }
        const std::string hint(i18n::tr("Type a command or an object's name"));
        query_changed = typing::line("##studio-palette-query", query, hint.c_str());
        ImGui::Dummy(ImVec2(0, 4));
        if (ranked.empty()) {
            ImGui::TextUnformatted(i18n::tr("Nothing found").data());
        } else {
            ImGui::BeginChild("studio-palette-rows");
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
            for (size_t i = 0; i < shown(); ++i) {
                ImGui::PushID(int(i));
                bool hovered = false;
                if (draw_row(rows[ranked[i]], i == highlighted, hovered) && !clicked) clicked = i;
                if (hovered && ImGui::GetIO().MouseDelta.x * ImGui::GetIO().MouseDelta.x +
                                       ImGui::GetIO().MouseDelta.y * ImGui::GetIO().MouseDelta.y >
                                   0)
                    highlighted = i;
                if (i == highlighted && (keys.down || keys.up)) ImGui::SetScrollHereY();
                ImGui::PopID();
            }
            ImGui::PopStyleVar();
            ImGui::EndChild();
        }
        ImGui::EndChild();
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return settle(keys, query_changed, clicked);
}

}  // namespace ui::studio::palette
