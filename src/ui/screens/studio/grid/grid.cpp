#include "ui/screens/studio/grid/grid.hpp"

#include <imgui.h>

#include <cmath>

#include "authoring/studio/palette/rank.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/controls/gui_host/items.hpp"

namespace ui::studio::grid {

std::vector<size_t> filter(std::string_view query, const std::vector<std::string>& labels) {
    std::vector<size_t> out;
    if (search::unicode::trim(query).empty()) {
        for (size_t i = 0; i < labels.size(); ++i) out.push_back(i);
        return out;
    }
    std::vector<std::vector<std::string_view>> items;
    for (const std::string& l : labels) items.push_back({l});
    for (const auto& [index, s] : ::studio::palette::rank(query, items)) out.push_back(index);
    return out;
}

size_t columns(float available, float cell) {
    if (!(cell > 0)) return 2;
    return std::max<size_t>(size_t(std::max(std::floor(available / cell), 0.0f)), 2);
}

std::string fitted(const std::string& label, float width, float size) {
    ImFont* font = ImGui::GetFont();
    auto w = [&](const std::string& s) { return font->CalcTextSizeA(size, FLT_MAX, 0, s.c_str()).x; };
    if (w(label) <= width) return label;
    std::string cut = label;
    while (!cut.empty()) {
        do cut.pop_back();
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80)) cut.pop_back();
        if (w(cut + "…") <= width) return cut + "…";
    }
    return "…";
}

std::optional<size_t> grid(const std::vector<GridItem>& items, float cell) {
    const size_t cols = columns(ImGui::GetContentRegionAvail().x, cell);
    std::optional<size_t> clicked;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    for (size_t i = 0; i < items.size(); ++i) {
        if (i % cols != 0) ImGui::SameLine();
        const GridItem& item = items[i];
        ImGui::PushID(int(i));
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::InvisibleButton("##cell", ImVec2(cell, 86))) clicked = i;
        const bool hovered = ImGui::IsItemHovered();
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 end(at.x + cell, at.y + 86);
        if (item.selected) {
            list->AddRectFilled(at, end, IM_COL32(51, 56, 65, 255), 4);
            list->AddRect(at, end, IM_COL32(79, 140, 255, 255), 4, 0, 1);
        } else if (hovered) {
            list->AddRectFilled(at, end, IM_COL32(41, 45, 52, 255), 4);
        }
        const ImVec2 sq(at.x + (cell - 64) / 2, at.y + 4);
        ImFont* font = ImGui::GetFont();
        if (item.picture) {
            list->AddImage(gui_host::image_id(*item.picture), sq, ImVec2(sq.x + 64, sq.y + 64));
        } else {
            list->AddRectFilled(sq, ImVec2(sq.x + 64, sq.y + 64), IM_COL32(41, 45, 52, 255), 3);
        }
        if (!item.picture && !item.glyph.empty()) {
            const ImVec2 g = font->CalcTextSizeA(32, FLT_MAX, 0, item.glyph.c_str());
            list->AddText(font, 32, ImVec2(sq.x + (64 - g.x) / 2, sq.y + (64 - g.y) / 2), IM_COL32(110, 117, 128, 255),
                          item.glyph.c_str());
        }
        const std::string shown = fitted(item.label, cell - 4, 13.5f);
        const float lw = font->CalcTextSizeA(13.5f, FLT_MAX, 0, shown.c_str()).x;
        list->AddText(font, 13.5f, ImVec2(at.x + (cell - lw) / 2, at.y + 70),
                      item.selected ? IM_COL32(228, 231, 236, 255) : IM_COL32(160, 167, 178, 255), shown.c_str());
        if (hovered) gui_host::tooltip(item.label);
        ImGui::PopID();
    }
    ImGui::PopStyleVar();
    return clicked;
}

}  // namespace ui::studio::grid
