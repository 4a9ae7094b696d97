// Stand-in for ui::story: no event window has a title yet, so every map event answers none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rules::game {
class Game;
}

namespace ui::story {

inline std::optional<std::string> event_title(const rules::game::Game&, uint16_t) { return std::nullopt; }

}  // namespace ui::story
