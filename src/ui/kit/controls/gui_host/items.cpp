#include "ui/kit/controls/gui_host/items.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "ui/kit/base/text_probe/text_probe.hpp"

namespace ui::gui_host {

namespace {

// Screen units per point: the host keeps them in the display framebuffer
// scale.
float screen_per_point() {
    const ImGuiIO& io = ImGui::GetIO();
    const float ppp = io.DisplayFramebufferScale.x;
    return ppp > 0 ? ppp : 1.0f;
}

ImVec4 vec(shell::Color c) { return ImVec4(c.r, c.g, c.b, c.a); }

}  // namespace

std::string_view shown(std::string_view label) {
    const size_t at = label.find("##");
    return at == std::string_view::npos ? label : label.substr(0, at);
}

void note_at(std::string_view text, float x, float y, float size) {
    if (!text_probe::on()) return;
    const std::string t(shown(text));
    const float k = screen_per_point();
    const ImFont* font = ImGui::GetFont();
    const float w = font ? font->CalcTextSizeA(size, FLT_MAX, 0, t.c_str()).x : 0;
    const float ascent = font && font->FontSize > 0 ? font->Ascent / font->FontSize * size : 0.8f * size;
    text_probe::record(t, x * k, (y + ascent) * k, w * k, size * k, 0.7f * size * k);
}

void note(std::string_view label) {
    // A text scrolled or clipped out of sight is not on the screen.
    if (!text_probe::on() || !ImGui::IsItemVisible()) return;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const float size = ImGui::GetFontSize();
    // The label sits centred in its frame, as the toolkit draws buttons.
    const std::string t(shown(label));
    const float w = ImGui::CalcTextSize(t.c_str(), nullptr, true).x;
    const float x = std::max(min.x, (min.x + max.x - w) / 2);
    const float y = std::max(min.y, (min.y + max.y - size) / 2);
    note_at(t, x, y, size);
}

void label(std::string_view text) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (text_probe::on() && ImGui::IsItemVisible())
        note_at(text, ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetFontSize());
}

void label_colored(std::string_view text, shell::Color color) {
    ImGui::PushStyleColor(ImGuiCol_Text, vec(color));
    label(text);
    ImGui::PopStyleColor();
}

void label_wrapped(std::string_view text, shell::Color color) {
    ImGui::PushStyleColor(ImGuiCol_Text, vec(color));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (text_probe::on() && ImGui::IsItemVisible())
        note_at(text, ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetFontSize());
}

bool button(std::string_view label, float w, float h, bool enabled) {
    const std::string l(label);
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(l.c_str(), ImVec2(w, h));
    if (!enabled) ImGui::EndDisabled();
    note(l);
    return clicked && enabled;
}

void space(float points) { ImGui::Dummy(ImVec2(0, points)); }

void separator(float spacing) {
    space(spacing / 2);
    ImGui::Separator();
    space(spacing / 2);
}

void tooltip(std::string_view text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    label(text);
    ImGui::EndTooltip();
}

bool selectable(std::string_view label, bool selected) {
    const std::string l(label);
    const bool clicked =
        ImGui::Selectable(l.c_str(), selected, 0, ImVec2(ImGui::CalcTextSize(l.c_str(), nullptr, true).x, 0));
    if (text_probe::on() && ImGui::IsItemVisible())
        note_at(l, ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetFontSize());
    return clicked;
}

bool clicked_in(shell::Rect r) {
    const ImVec2 min(r.x, r.y), max(r.x + r.w, r.y + r.h);
    const ImVec2 from = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
    return ImGui::IsMouseReleased(ImGuiMouseButton_Left) && ImGui::IsMouseHoveringRect(min, max) && from.x >= min.x &&
           from.y >= min.y && from.x < max.x && from.y < max.y;
}

bool item_clicked() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return ImGui::IsItemHovered() && clicked_in({min.x, min.y, max.x - min.x, max.y - min.y});
}

bool checkbox(std::string_view label, bool& value) {
    const std::string l(label);
    const bool changed = ImGui::Checkbox(l.c_str(), &value);
    if (text_probe::on() && ImGui::IsItemVisible()) {
        const ImVec2 min = ImGui::GetItemRectMin();
        note_at(l, min.x + ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x,
                min.y + ImGui::GetStyle().FramePadding.y, ImGui::GetFontSize());
    }
    return changed;
}

}  // namespace ui::gui_host
