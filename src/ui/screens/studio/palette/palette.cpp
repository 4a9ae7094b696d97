#include "ui/screens/studio/palette/palette.hpp"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "core/i18n/tr.hpp"
#include "ui/kit/gui_host/items.hpp"
#include "ui/screens/studio/icons/icons.hpp"

namespace ui::studio::palette {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Every word of the query in one of the row's words.
bool matches(const commands::PaletteRow& row, const std::string& query) {
    size_t at = 0;
    while (at < query.size()) {
        while (at < query.size() && query[at] == ' ') ++at;
        size_t end = query.find(' ', at);
        if (end == std::string::npos) end = query.size();
        if (end > at) {
            const std::string word = query.substr(at, end - at);
            if (std::none_of(row.words.begin(), row.words.end(),
                             [&](const std::string& w) { return lower(w).find(word) != std::string::npos; }))
                return false;
        }
        at = end;
    }
    return true;
}

}  // namespace

void Palette::open_empty() {
    open = true;
    state = commands::PaletteState{};
    state.just_opened = true;
}

std::optional<std::string_view> Palette::show(const pack::load::Package*, const commands::Overrides& keys) {
    if (!open) return std::nullopt;
    std::vector<commands::PaletteRow> rows;
    const std::string query = lower(state.query);
    for (commands::PaletteRow& r : commands::palette_rows(keys))
        if (matches(r, query)) rows.push_back(std::move(r));
    state.confirmed.reset();
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) && !rows.empty()) state.confirmed = 0;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + 60), ImGuiCond_Always, ImVec2(0.5f, 0));
    std::optional<std::string_view> chosen;
    const std::string title = std::string(i18n::tr("Command palette")) + "###studio-palette";
    if (ImGui::Begin(title.c_str(), &open,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        const commands::PaletteOutcome out = commands::palette_content(
            state, rows.size(), [&](size_t r) { return rows[r].enabled; },
            [&](size_t r) {
                const commands::PaletteRow& row = rows[r];
                std::string text = icons::text(row.icon) + "  " + row.label;
                if (row.key) text += "   " + *row.key;
                if (!row.enabled) ImGui::BeginDisabled();
                if (gui_host::selectable(text + "##palette-" + std::string(row.id), r == 0)) state.confirmed = r;
                if (!row.enabled) ImGui::EndDisabled();
            });
        if (out.chosen) chosen = rows[*out.chosen].id;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) open = false;
    }
    ImGui::End();
    state.just_opened = false;
    if (chosen) open = false;
    return chosen;
}

}  // namespace ui::studio::palette
