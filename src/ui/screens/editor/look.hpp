// The map editor's colours.
#pragma once

#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::editor::look {

inline constexpr shell::Color BACKGROUND{0.047f, 0.047f, 0.043f, 1};
inline constexpr shell::Color PANEL{0.1f, 0.095f, 0.09f, 1};
inline constexpr shell::Color OUTLINE = widgets::OUTLINE;
inline constexpr shell::Color TEXT = widgets::LIGHT;
inline constexpr shell::Color ACCENT = widgets::GOLD;
inline constexpr shell::Color TOP_BAR{0.14f, 0.12f, 0.1f, 1};
inline constexpr shell::Color STATUS_BAR{0.08f, 0.08f, 0.075f, 1};
inline constexpr shell::Color HIGHLIGHT{0.3f, 0.25f, 0.15f, 1};
// The forms' labels and notes.
inline constexpr shell::Color DIM = widgets::OUTLINE;
inline constexpr shell::Color WARNING{0.9f, 0.16f, 0.22f, 1};
inline constexpr shell::Color SECTION_LINE{0.5f, 0.4f, 0.2f, 0.6f};
// The flat buttons the forms draw themselves.
inline constexpr shell::Color BUTTON{0.26f, 0.21f, 0.14f, 1};
inline constexpr shell::Color BUTTON_HOVER{0.45f, 0.35f, 0.2f, 1};

inline shell::Color alpha(shell::Color c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace ui::editor::look
