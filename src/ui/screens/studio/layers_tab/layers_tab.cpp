#include "ui/screens/studio/layers_tab/layers_tab.hpp"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio::layers_tab {

float minimap_scale(float avail_w, float avail_h, float w, float h) {
    if (!(w > 0) || !(h > 0)) return 0.001f;
    const float s = std::min(avail_w / w, avail_h / h);
    return std::max(s, 0.001f);
}

void eye_clicked(::studio::layers::Set& set, std::string_view key, bool alt) {
    if (alt) set.solo(key, ::studio::layers::fixed());
    else set.toggle_visible(key);
}

}  // namespace ui::studio::layers_tab

namespace ui::studio {

namespace {

constexpr shell::Color ACTIVE_FILL = theme::rgb(51, 56, 65);

ImU32 u32(shell::Color c) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a)); }

bool icon_button(const char* id, char32_t glyph, std::string_view hover) {
    const std::string text = icons::text(glyph) + "##" + id;
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 2));
    const bool clicked = ImGui::Button(text.c_str(), ImVec2(20, 20));
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) gui_host::tooltip(hover);
    return clicked;
}

}  // namespace

void Viewer::minimap_tab() {
    const ::studio::map::Built* built = map_view.current();
    if (!built) {
        gui_host::label_wrapped(i18n::tr("Nothing to show: the map does not compile."), theme::WEAK);
        return;
    }
    const auto& h = built->compiled.scenario.header;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float scale = layers_tab::minimap_scale(avail.x, avail.y, float(h.width), float(h.height));
    const float w = std::max(float(h.width) * scale, 1.0f), hh = std::max(float(h.height) * scale, 1.0f);
    ImGui::InvisibleButton("studio-minimap", ImVec2(w, hh));
    canvas.minimap_shown = true;
    canvas.minimap_x = at.x, canvas.minimap_y = at.y, canvas.minimap_w = w, canvas.minimap_h = hh;
    if (ImGui::IsItemActive() && ImGui::IsMousePosValid()) {
        const ImVec2 p = ImGui::GetIO().MousePos;
        canvas.centre_request = std::pair((p.x - at.x) / scale, (p.y - at.y) / scale);
    }
}

void Viewer::layers_tab() {
    if (!map_view.shown) {
        gui_host::label_wrapped(i18n::tr("No map to show."), theme::WEAK);
        return;
    }
    ::studio::layers::Set set = map_tab::layer_set(canvas, map_view.shown);
    const bool alt = ImGui::GetIO().KeyAlt;
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (const ::studio::layers::Def& layer : ::studio::layers::fixed()) {
        ImGui::PushID(layer.key.c_str());
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        const bool active = set.active == layer.key;
        if (active) list->AddRectFilled(at, ImVec2(at.x + width, at.y + 26), u32(ACTIVE_FILL), 4);
        ImGui::SetCursorScreenPos(ImVec2(at.x + 4, at.y + 3));
        if (icon_button("eye", set.visible(layer.key) ? icons::EYE : icons::EYE_SHUT,
                        i18n::tr("Show or hide the layer (Alt+click: only this layer)")))
            layers_tab::eye_clicked(set, layer.key, alt);
        ImGui::SameLine();
        if (icon_button("lock", set.locked(layer.key) ? icons::LOCK : icons::LOCK_OPEN,
                        i18n::tr("Lock the layer: no picks, no edits")))
            set.toggle_locked(layer.key);
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        gui_host::label_colored(i18n::tr(layer.label), active ? theme::TEXT : theme::WEAK);
        if (gui_host::item_clicked()) set.active = layer.key;
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 26));
        ImGui::Dummy(ImVec2(width, 0));
        ImGui::PopID();
    }
    gui_host::space(6);
    std::string heading(i18n::tr("Overlays"));
    for (char& c : heading) c = char(std::toupper(static_cast<unsigned char>(c)));
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_colored(heading, theme::DIM);
    ImGui::PopFont();
    gui_host::checkbox(i18n::tr("Reach"), canvas.reach);
    if (ImGui::IsItemHovered()) gui_host::tooltip(i18n::tr("Cells the hero cannot walk to, on the map's story"));
    gui_host::checkbox(i18n::tr("Grid"), canvas.grid);
    gui_host::checkbox(i18n::tr("Footprints"), canvas.footprints);
    canvas.layer_sets[*map_view.shown] = set;
}

}  // namespace ui::studio
