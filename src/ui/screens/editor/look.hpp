// The map editor's colours.
#pragma once

#include "ui/kit/widgets/palette.hpp"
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

inline shell::Color alpha(shell::Color c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace ui::editor::look
