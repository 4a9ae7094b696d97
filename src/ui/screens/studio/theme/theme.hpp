// The studio's look in the immediate-mode toolkit: its fonts (installed once
// for the process), its scale and its colours, spacing and text sizes. The
// App applies it at the start of every toolkit pass with the stored studio
// scale, the studio screen with the scale it shows, so the start page and
// every studio window share it.
//
// Sizes are points; the host maps them to the screen by the pixels per point
// of the scale (`zoom`), and the fonts are baked at size x ppp so no glyph is
// drawn from fewer than 12 physical pixels.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/shell/geometry.hpp"

struct ImFont;

namespace ui::gui_host {
class Host;
}

namespace ui::studio::theme {

inline constexpr std::array<uint32_t, 8> STEPS{80, 90, 100, 110, 120, 130, 140, 150};

// 0 reads as 100; any other value goes to the nearest step, the smaller on a tie.
uint32_t snap(uint32_t scale);
// Screen pixels per point at a scale: the step over 100 times the display's
// points-to-pixels factor (1 when that is not positive).
float zoom(uint32_t scale);

// The text styles in points at a pixels per point.
struct TextSizes {
    float small = 12, body = 13.5f, button = 13.5f, heading = 16, monospace = 12;
    bool operator==(const TextSizes&) const = default;
};
TextSizes text_sizes(float ppp);

// Set by the first apply of the process, which installs the font set.
extern std::atomic<bool> FONTS_READY;

// Fonts (first call only), the pixels per point, the style.
void apply(gui_host::Host& host, uint32_t scale);

namespace detail {
// One face of the font set: its name and its TrueType data.
struct Face {
    std::string_view name;
    std::span<const uint8_t> data;
};
// The font set, installed by the first apply: its faces in order
// ("pt-sans", "Hack", the icon font) and the families that name them.
struct FontSet {
    std::vector<Face> faces;
    std::vector<size_t> proportional, monospace;
    // The icon font, added as a fallback to both families.
    std::optional<size_t> icons;
    // How often it was installed (once a process).
    uint32_t installs = 0;
};
inline FontSet FONT_SET;
}  // namespace detail

enum class Style : uint8_t { Small, Body, Button, Heading, Monospace };
// The baked font of a text style, or of a proportional size in points (the
// nearest baked one: 12, 13.5, 16, 18, 20); for ImGui::PushFont.
ImFont* font(Style style);
ImFont* font_at(float points);

// Colours the studio's own widgets use over the style.
inline constexpr shell::Color rgb(int r, int g, int b) { return {float(r) / 255, float(g) / 255, float(b) / 255, 1}; }
inline constexpr shell::Color TEXT = rgb(228, 231, 236);
inline constexpr shell::Color WEAK = rgb(160, 167, 178);
inline constexpr shell::Color DIM = rgb(110, 117, 128);
inline constexpr shell::Color REFUSAL = rgb(224, 108, 108);
inline constexpr shell::Color ERROR_TEXT = rgb(224, 108, 108);
inline constexpr shell::Color HYPERLINK = rgb(79, 140, 255);
inline constexpr shell::Color ACCENT = rgb(79, 140, 255);
inline constexpr shell::Color START_PANEL = rgb(21, 23, 27);

}  // namespace ui::studio::theme
