// The enumerated choices the settings record stores, each in the namespace
// of the module that acts on it, with the spellings "audio.json" uses. A
// value's number is its place in the spelling list.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "services/update/mode.hpp"

namespace ui::settings {
enum class Orientation : uint8_t { Landscape, Portrait };
// "Landscape", "Portrait": how the value is logged.
inline std::string_view display_name(Orientation o) { return o == Orientation::Portrait ? "Portrait" : "Landscape"; }
}  // namespace ui::settings

namespace ui::display {
enum class DisplayMode : uint8_t { Windowed, Borderless, Fullscreen };
enum class BarSize : uint8_t { Normal, Medium, Large };

// "Windowed", "Borderless", "Fullscreen".
inline std::string_view debug_name(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return "Windowed";
        case DisplayMode::Borderless: return "Borderless";
        case DisplayMode::Fullscreen: return "Fullscreen";
    }
    return "Windowed";
}
}  // namespace ui::display

namespace ui::qm_font {
enum class FontMode : uint8_t { Modern = 0, Original = 1 };

inline std::string_view debug_name(FontMode mode) { return mode == FontMode::Modern ? "Modern" : "Original"; }
// "modern" gives Modern; any other string Original.
inline FontMode from_record(std::string_view text) { return text == "modern" ? FontMode::Modern : FontMode::Original; }
}  // namespace ui::qm_font

namespace ui::minimap {
enum class Corner : uint8_t { TopRight, TopLeft, BottomLeft, BottomRight };
}

namespace ui::map_anim {
enum class Mode : uint8_t { On, Near, Off };
}

namespace ui::daylight {
enum class LightMode : uint8_t { Off, GameClock, Cycle, Fixed };
enum class ShadowMode : uint8_t { Painted, Sun };
}  // namespace ui::daylight

namespace ui::lights {
enum class Quality : uint8_t { High, Medium, Low };
// Where the settings leave the light quality to the shell.
inline constexpr uint8_t AUTOMATIC = 3;
}  // namespace ui::lights

namespace ui::mist {
enum class MistMode : uint8_t { Off, Flat, Clouds, Billows };
}

namespace ui::terrain {
enum class NaturalGround : uint8_t { Off, Soft, Strong };
}

namespace ui::world_view::decor {
enum class DecorLevel : uint8_t { Off, Few, Normal };
}

namespace ui::crt {
enum class Strength : uint8_t { Off, Light, Normal, Strong };
enum class Quality : uint8_t { Fast, Normal, High };
}  // namespace ui::crt

namespace ui::main_menu {
enum class MenuFrame : uint8_t { Stretched, Cropped };
}

namespace ui::water {
enum class FrameRate : uint8_t { EveryFrame, EveryOther, EveryThird };
enum class Quality : uint8_t { High, Medium, Low };
}  // namespace ui::water

namespace ui::unit_drag {
enum class Controls : uint8_t { Clicks, Drag, Both };
}

namespace ui::settings {

// The file's spellings of every enum the record holds, in variant order.
template <class E>
struct Spellings;

#define MORVEK_SPELLINGS(E, ...) \
    template <> \
    struct Spellings<E> { \
        static constexpr auto NAMES = std::to_array<std::string_view>({__VA_ARGS__}); \
    };

MORVEK_SPELLINGS(Orientation, "landscape", "portrait")
MORVEK_SPELLINGS(display::DisplayMode, "windowed", "borderless", "fullscreen")
MORVEK_SPELLINGS(display::BarSize, "normal", "medium", "large")
MORVEK_SPELLINGS(minimap::Corner, "top_right", "top_left", "bottom_left", "bottom_right")
MORVEK_SPELLINGS(map_anim::Mode, "On", "Near", "Off")
MORVEK_SPELLINGS(::update::Mode, "ask", "always", "off")
MORVEK_SPELLINGS(daylight::LightMode, "Off", "GameClock", "Cycle", "Fixed")
MORVEK_SPELLINGS(daylight::ShadowMode, "Painted", "Sun")
MORVEK_SPELLINGS(lights::Quality, "High", "Medium", "Low")
MORVEK_SPELLINGS(mist::MistMode, "Off", "Flat", "Clouds", "Billows")
MORVEK_SPELLINGS(terrain::NaturalGround, "Off", "Soft", "Strong")
MORVEK_SPELLINGS(world_view::decor::DecorLevel, "Off", "Few", "Normal")
MORVEK_SPELLINGS(crt::Strength, "Off", "Light", "Normal", "Strong")
MORVEK_SPELLINGS(crt::Quality, "Fast", "Normal", "High")
MORVEK_SPELLINGS(main_menu::MenuFrame, "Stretched", "Cropped")
MORVEK_SPELLINGS(water::FrameRate, "EveryFrame", "EveryOther", "EveryThird")
MORVEK_SPELLINGS(water::Quality, "High", "Medium", "Low")
MORVEK_SPELLINGS(qm_font::FontMode, "modern", "original")
MORVEK_SPELLINGS(unit_drag::Controls, "clicks", "drag", "both")

#undef MORVEK_SPELLINGS

template <class E>
constexpr std::string_view spelling(E v) {
    return Spellings<E>::NAMES[static_cast<std::size_t>(v)];
}

}  // namespace ui::settings
