// The flat widgets' colours.
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

inline constexpr shell::Color FIELD{0.07f, 0.07f, 0.065f, 1};
inline constexpr shell::Color OUTLINE{0.65f, 0.62f, 0.55f, 1};
// The hovered outline and the light text.
inline constexpr shell::Color LIGHT{0.93f, 0.9f, 0.82f, 1};
// The tick, the focus and the toggle-on outline.
inline constexpr shell::Color GOLD{0.95f, 0.78f, 0.3f, 1};
inline constexpr shell::Color SELECTION{0.2f, 0.32f, 0.62f, 0.85f};
inline constexpr shell::Color LABEL_ON{1, 0.98f, 0.94f, 1};
inline constexpr shell::Color LABEL_OFF{0.6f, 0.6f, 0.58f, 1};

}  // namespace ui::widgets
