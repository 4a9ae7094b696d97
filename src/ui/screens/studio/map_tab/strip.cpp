#include "ui/screens/studio/map_tab/strip.hpp"

#include <imgui.h>

#include "authoring/studio/map/map_view.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/commands/commands.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/map_tab/frame.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio::map_tab {

namespace {

constexpr shell::Color GREY = theme::rgb(160, 167, 178);

float text_w(std::string_view text) {
    const std::string t(text);
    return ImGui::CalcTextSize(t.c_str(), nullptr, true).x;
}
float button_w(std::string_view label) { return text_w(label) + 2 * ImGui::GetStyle().FramePadding.x; }
float check_w(std::string_view label) {
    return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + text_w(label);
}
float small_w(std::string_view text) {
    ImGui::PushFont(theme::font(theme::Style::Small));
    const float w = text_w(text);
    ImGui::PopFont();
    return w;
}
// The width of n items side by side, `sum` their own widths.
float side_by_side(float sum, size_t n) { return sum + ImGui::GetStyle().ItemSpacing.x * float(n > 0 ? n - 1 : 0); }

// The strip goes on in the row while the next group fits the tab, else on
// a row below: nothing of it is cut at the tab's right edge.
void flow(float width) {
    ImGui::SameLine();
    if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
}

void weak(std::string_view text) {
    flow(text_w(text));
    gui_host::label_colored(text, theme::WEAK);
}

void small_grey(std::string_view text) {
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_colored(text, GREY);
    ImGui::PopFont();
}

void tip(std::string_view text) {
    if (ImGui::IsItemHovered() && !text.empty()) gui_host::tooltip(text);
}

std::string icon_label(char32_t layout_point) {
    const char32_t glyph = icons::of(layout_point);
    return icons::text(glyph ? glyph : layout_point) + "##icon-" + std::to_string(uint32_t(layout_point));
}
float icon_w(char32_t layout_point) { return button_w(icon_label(layout_point)); }

// A glyph of the layout's code point, shown selected or not.
bool icon_button(char32_t layout_point, bool selected, std::string_view hover, bool enabled = true) {
    if (selected) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(icon_label(layout_point).c_str());
    if (!enabled) ImGui::EndDisabled();
    if (selected) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) && !hover.empty()) gui_host::tooltip(hover);
    return clicked && enabled;
}

void check(std::string_view label, bool& value, std::string_view hover) {
    flow(check_w(label));
    gui_host::checkbox(label, value);
    tip(hover);
}

class StripCheckbox final : public Checkbox {
public:
    bool checkbox(std::string_view label, bool& value, bool enabled) override {
        flow(check_w(label));
        if (!enabled) ImGui::BeginDisabled();
        gui_host::checkbox(label, value);
        if (!enabled) ImGui::EndDisabled();
        return ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    }
    void tooltip(std::string_view text) override { gui_host::tooltip(text); }
};

void only_in(Canvas& c) {
    StripCheckbox box;
    only_in_selection(box, c);
}

constexpr float SLIDER_W = 90, SIZE_W = 22, SIZE_H = 26;

void brush_group(Canvas& c) {
    const std::string_view label = i18n::tr("Brush");
    flow(side_by_side(small_w(label) + SLIDER_W, 2));
    small_grey(label);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(SLIDER_W);
    int size = int(c.brush_size);
    if (ImGui::SliderInt("##studio-brush-size", &size, 1, 15, "")) c.brush_size = uint32_t(std::clamp(size, 1, 15));
    tip(i18n::tr("[ and ] make it smaller and larger"));
    flow(side_by_side(SIZE_W * float(BRUSH_SIZES.size()), BRUSH_SIZES.size()));
    for (size_t i = 0; i < BRUSH_SIZES.size(); ++i) {
        const uint32_t n = BRUSH_SIZES[i];
        if (i) ImGui::SameLine();
        const bool selected = c.brush_size == n;
        if (selected) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ImGui::Button((std::to_string(n) + "##size").c_str(), ImVec2(SIZE_W, SIZE_H))) c.brush_size = n;
        if (selected) ImGui::PopStyleColor();
        tip(i18n::fill(i18n::tr("Size {size}"), {{"size", n}}));
    }
    flow(side_by_side(icon_w(0xE45E) + icon_w(0xE18A), 2));
    if (icon_button(0xE45E, !c.round_brush, i18n::tr("Square brush"))) c.round_brush = false;
    ImGui::SameLine();
    if (icon_button(0xE18A, c.round_brush, i18n::tr("Round brush"))) c.round_brush = true;
}

void density_group(Canvas& c) {
    const std::string_view label = i18n::tr("Density");
    flow(side_by_side(small_w(label) + SLIDER_W, 2));
    small_grey(label);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(SLIDER_W);
    int tens = int(c.density / 10);
    if (ImGui::SliderInt("##studio-density", &tens, 0, 10, (std::to_string(c.density) + " %").c_str()))
        c.density = uint32_t(std::clamp(tens, 0, 10)) * 10;
    tip(i18n::tr("Shift+[ and Shift+] change it by 10 %"));
}

void selection_group(Viewer& v, std::optional<std::string>& command) {
    Canvas& c = v.canvas;
    constexpr std::pair<char32_t, std::string_view> MODES[] = {
        {0xE69A, "Replace"}, {0xE69C, "Add"}, {0xE69E, "Subtract"}};
    flow(side_by_side(icon_w(MODES[0].first) + icon_w(MODES[1].first) + icon_w(MODES[2].first), 3));
    for (uint8_t m = 0; m < 3; ++m) {
        if (m) ImGui::SameLine();
        if (icon_button(MODES[m].first, c.selection_mode == m, i18n::tr(MODES[m].second))) c.selection_mode = m;
    }
    if (c.tool == WAND)
        check(i18n::tr("Contiguous"), c.contiguous, i18n::tr("Off: every cell of the clicked terrain on the map"));
    const std::string count = selection_count(c);
    flow(small_w(count));
    small_grey(count);
    constexpr char32_t ICONS[] = {0xE746, 0xEAF8, 0xE744, 0xE1CA, 0xEAE0, 0xE196, 0xE4A6, 0xEA48};
    float all = 0;
    for (char32_t icon : ICONS) all += icon_w(icon);
    flow(side_by_side(all, std::size(ICONS)));
    for (size_t i = 0; i < SELECTION_COMMANDS.size(); ++i) {
        const std::string_view id = SELECTION_COMMANDS[i];
        const commands::CommandDef* row = commands::find(id);
        static const commands::Overrides none;
        const std::string hover = row ? commands::tip(*row, v.keys ? *v.keys : none) : std::string();
        if (i) ImGui::SameLine();
        if (icon_button(ICONS[i], false, hover, command_enabled(id, c))) command = std::string(id);
    }
}

}  // namespace

void tool_strip(Viewer& v, std::optional<std::string>& command) {
    Canvas& c = v.canvas;
    // The map chooser.
    ImGui::AlignTextToFramePadding();
    gui_host::label(i18n::tr("Map"));
    if (!v.built_package) {
        weak(unread_message(package_read(v)));
    } else {
        ImGui::SameLine();
        const std::string shown = v.map_view.shown.value_or(std::string());
        ImGui::SetNextItemWidth(160);
        if (ImGui::BeginCombo("##studio-map", shown.c_str())) {
            for (const std::string& id : ::studio::map::map_ids(*v.built_package))
                if (gui_host::selectable(id, id == shown) && switch_map(v.map_view, c, v.selection, id))
                    v.map_switched = true;
            ImGui::EndCombo();
        }
    }
    ImGui::SameLine(0, 6);
    ImGui::TextDisabled("|");

    switch (c.tool) {
        case SELECT:
            flow(text_w(i18n::tr("Move")));
            if (gui_host::selectable(i18n::tr("Move"), c.move_option)) {
                c.move_option = !c.move_option;
                c.gesture = Canvas::Gesture::None;
            }
            tip(i18n::tr("A click picks a table up, the next click drops it"));
            break;
        case ARMY: weak(c.army_model); break;
        case POINT: weak(i18n::tr("Click places a point")); break;
        case OBJECT: weak(c.object_kind); break;
        case BUILDING:
            weak(c.building_type);
            check(i18n::tr("Erase"), c.erase_option, i18n::tr("A click removes the building that covers the cell"));
            check(i18n::tr("Ignore mountains"), c.ignore_mountains,
                  i18n::tr("Off: a building over a mountain is warned about"));
            break;
        case BRUSH:
        case HILLS:
        case FOREST:
        case ERASER:
            brush_group(c);
            if (c.tool == HILLS || c.tool == FOREST) density_group(c);
            if (c.tool == FOREST)
                check(i18n::tr("Replace trees"), c.replace_trees,
                      i18n::tr("Only the trees and thickets the chosen family replaces are re-rolled"));
            if (c.tool == HILLS || c.tool == FOREST)
                check(i18n::tr("Erase"), c.erase_option, i18n::tr("Delete: the hills or plants the brush covers"));
            only_in(c);
            break;
        case FILL:
            weak(i18n::tr("Fills the connected cells of the clicked kind with the palette's kind"));
            only_in(c);
            break;
        case MARQUEE:
        case LASSO:
        case WAND: selection_group(v, command); break;
        case EYEDROPPER:
            weak(i18n::tr("Click a cell: its terrain becomes the brush (Alt while painting does the same)"));
            break;
        case STAMP:
            weak(i18n::tr("Pick a stamp in the Stamps tab, then click where it goes"));
            only_in(c);
            break;
        case HAND: weak(i18n::tr("Drag to pan; Space and the middle button pan with any tool")); break;
        default: break;
    }
    flow(button_w(i18n::tr("Burn everything")));
    if (gui_host::button(i18n::tr("Burn everything"))) c.burn_open = true;
}

}  // namespace ui::studio::map_tab
