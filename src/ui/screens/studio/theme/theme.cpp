#include "ui/screens/studio/theme/theme.hpp"

#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/font_faces/embedded.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/screens/studio/icons/icons.hpp"

namespace ui::studio::theme {

std::atomic<bool> FONTS_READY{false};

namespace {

using detail::Face;
using detail::FontSet;
FontSet& font_set_state() { return detail::FONT_SET; }

// The proportional sizes baked (points), besides the monospace style.
constexpr float SIZES[] = {12, 13.5f, 16, 18, 20};
constexpr size_t SMALL = 0, BODY = 1, HEADING = 2;

struct Baked {
    float ppp = 0;
    ImFont* proportional[std::size(SIZES)]{};
    ImFont* monospace = nullptr;
};
Baked& baked() {
    static Baked b;
    return b;
}

const ImWchar* text_ranges() {
    static const ImWchar R[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x052F, 0x2010, 0x205E,
                                0x2190, 0x21FF, 0x2DE0, 0x2DFF, 0xA640, 0xA69F, 0};
    return R;
}

const ImWchar* icon_ranges() {
    static const std::vector<ImWchar> R = [] {
        std::vector<ImWchar> out;
        for (char32_t c : icons::all()) out.insert(out.end(), {ImWchar(c), ImWchar(c)});
        out.push_back(0);
        return out;
    }();
    return R.data();
}

void install_font_set() {
    FontSet& s = font_set_state();
    const uint32_t installs = s.installs + 1;
    s = FontSet();
    s.installs = installs;
    s.faces.push_back({"pt-sans", font_faces::PT_SANS_REGULAR});
    s.proportional = {0};
    // The monospace face when the program carries one, else the proportional.
    if (!font_faces::HACK_REGULAR.empty()) {
        s.faces.push_back({"Hack", font_faces::HACK_REGULAR});
        s.monospace = {1};
    } else {
        s.monospace = {0};
    }
    if (!font_faces::MATERIAL_ICONS.empty()) {
        s.faces.push_back({"material-icons", font_faces::MATERIAL_ICONS});
        s.icons = s.faces.size() - 1;
    }
}

// One family at a size in pixels, the icons merged in; shown at points.
ImFont* add_family(ImFontAtlas& atlas, const std::vector<size_t>& family, float px, float ppp) {
    const FontSet& s = font_set_state();
    ImFont* font = nullptr;
    auto add = [&](const Face& f, const ImWchar* ranges, bool merge) {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;
        cfg.MergeMode = merge;
        cfg.OversampleH = cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        // The icons sit on the text's line, a little lower as their box is square.
        if (merge && ranges == icon_ranges()) cfg.GlyphOffset = ImVec2(0, px * 0.18f);
        ImFont* made =
            atlas.AddFontFromMemoryTTF(const_cast<uint8_t*>(f.data.data()), int(f.data.size()), px, &cfg, ranges);
        if (!merge) font = made;
    };
    for (size_t k = 0; k < family.size(); ++k) add(s.faces[family[k]], text_ranges(), k > 0);
    if (s.icons) add(s.faces[*s.icons], icon_ranges(), true);
    if (font) font->Scale = 1.0f / ppp;
    return font;
}

void bake(float ppp) {
    Baked& b = baked();
    if (b.ppp == ppp && b.proportional[0]) return;
    ImFontAtlas& atlas = gui_host::shared_atlas();
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    const FontSet& s = font_set_state();
    // No glyph is baked from fewer than 12 physical pixels.
    const auto px = [&](float points) { return std::max(12.0f / ppp, points) * ppp; };
    for (size_t k = 0; k < std::size(SIZES); ++k)
        b.proportional[k] = add_family(atlas, s.proportional, px(SIZES[k]), ppp);
    b.monospace = add_family(atlas, s.monospace, px(text_sizes(ppp).monospace), ppp);
    atlas.Build();
    b.ppp = ppp;
    gui_host::atlas_changed();
}

ImVec4 col(int r, int g, int b) { return ImVec4(float(r) / 255, float(g) / 255, float(b) / 255, 1); }

ImGuiStyle style_at(const TextSizes& t) {
    ImGuiStyle s;
    ImGui::StyleColorsDark(&s);
    ImVec4* c = s.Colors;
    const ImVec4 text = col(228, 231, 236), window = col(31, 34, 39), stroke = col(53, 58, 67), faint = col(41, 45, 52),
                 extreme = col(19, 21, 24), hovered = col(51, 56, 65), accent = col(79, 140, 255);
    c[ImGuiCol_Text] = text;
    c[ImGuiCol_TextDisabled] = col(160, 167, 178);
    c[ImGuiCol_WindowBg] = window;
    c[ImGuiCol_PopupBg] = window;
    c[ImGuiCol_MenuBarBg] = window;
    c[ImGuiCol_Border] = stroke;
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = extreme;
    c[ImGuiCol_FrameBgHovered] = extreme;
    c[ImGuiCol_FrameBgActive] = extreme;
    c[ImGuiCol_TitleBg] = faint;
    c[ImGuiCol_TitleBgActive] = faint;
    c[ImGuiCol_TitleBgCollapsed] = faint;
    c[ImGuiCol_ScrollbarBg] = extreme;
    c[ImGuiCol_ScrollbarGrab] = faint;
    c[ImGuiCol_ScrollbarGrabHovered] = hovered;
    c[ImGuiCol_ScrollbarGrabActive] = hovered;
    c[ImGuiCol_CheckMark] = text;
    c[ImGuiCol_SliderGrab] = accent;
    c[ImGuiCol_SliderGrabActive] = accent;
    c[ImGuiCol_Button] = faint;
    c[ImGuiCol_ButtonHovered] = hovered;
    c[ImGuiCol_ButtonActive] = hovered;
    c[ImGuiCol_Header] = accent;
    c[ImGuiCol_HeaderHovered] = hovered;
    c[ImGuiCol_HeaderActive] = hovered;
    c[ImGuiCol_Separator] = col(60, 60, 60);
    c[ImGuiCol_SeparatorHovered] = col(110, 117, 128);
    c[ImGuiCol_SeparatorActive] = col(255, 255, 255);
    c[ImGuiCol_ResizeGrip] = faint;
    c[ImGuiCol_ResizeGripHovered] = hovered;
    c[ImGuiCol_ResizeGripActive] = hovered;
    c[ImGuiCol_Tab] = faint;
    c[ImGuiCol_TabHovered] = hovered;
    c[ImGuiCol_TabActive] = hovered;
    c[ImGuiCol_TabUnfocused] = faint;
    c[ImGuiCol_TabUnfocusedActive] = hovered;
    c[ImGuiCol_TableRowBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TableRowBgAlt] = faint;
    c[ImGuiCol_TableBorderLight] = stroke;
    c[ImGuiCol_TableBorderStrong] = stroke;
    c[ImGuiCol_TextSelectedBg] = accent;
    c[ImGuiCol_NavHighlight] = accent;
    s.WindowRounding = 6;
    s.PopupRounding = 6;
    s.FrameRounding = s.GrabRounding = s.TabRounding = s.ScrollbarRounding = 4;
    s.ChildRounding = 4;
    s.WindowBorderSize = s.PopupBorderSize = s.FrameBorderSize = 1;
    s.ItemSpacing = ImVec2(6, 4);
    // Interactive widgets stand at least 26 high around body text.
    s.FramePadding = ImVec2(8, std::max(3.0f, (26 - t.body) / 2));
    s.WindowPadding = ImVec2(8, 8);
    s.ScrollbarSize = 8;
    s.WindowTitleAlign = ImVec2(0, 0.5f);
    return s;
}

}  // namespace

uint32_t snap(uint32_t scale) {
    if (scale == 0) return 100;
    uint32_t best = STEPS[0];
    for (uint32_t s : STEPS) {
        const auto d = [&](uint32_t x) { return x > scale ? x - scale : scale - x; };
        if (d(s) < d(best)) best = s;
    }
    return best;
}

float zoom(uint32_t scale) {
    const float dp = display::DP > 0 && std::isfinite(display::DP) ? display::DP : 1.0f;
    return float(snap(scale)) / 100.0f * dp;
}

TextSizes text_sizes(float ppp) {
    const float floor = 12.0f / ppp;
    return {std::max(floor, 12.0f), std::max(floor, 13.5f), std::max(floor, 13.5f), std::max(floor, 16.0f),
            std::max(floor, 12.0f)};
}

void apply(gui_host::Host& host, uint32_t scale) {
    bool expected = false;
    if (FONTS_READY.compare_exchange_strong(expected, true)) install_font_set();
    const float ppp = zoom(scale);
    if (std::fabs(ppp - host.pixels_per_point()) > 1.1920929e-7f) host.set_pixels_per_point(ppp);
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(host.context());
    bake(host.pixels_per_point());
    const TextSizes t = text_sizes(host.pixels_per_point());
    ImGui::GetStyle() = style_at(t);
    ImGui::GetIO().FontDefault = font(Style::Body);
    if (before) ImGui::SetCurrentContext(before);
}

ImFont* font(Style style) {
    Baked& b = baked();
    switch (style) {
        case Style::Small: return b.proportional[SMALL];
        case Style::Body:
        case Style::Button: return b.proportional[BODY];
        case Style::Heading: return b.proportional[HEADING];
        case Style::Monospace: return b.monospace;
    }
    return b.proportional[BODY];
}

ImFont* font_at(float points) {
    Baked& b = baked();
    size_t best = BODY;
    for (size_t k = 0; k < std::size(SIZES); ++k)
        if (std::fabs(SIZES[k] - points) < std::fabs(SIZES[best] - points)) best = k;
    return b.proportional[best];
}

}  // namespace ui::studio::theme
