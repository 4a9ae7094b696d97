// Stand-in for ui::story: no event window has a title yet, so every map event answers none; show queues a plain window with the event's own texts.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "rules/events/outcome.hpp"

namespace rules::game {
class Game;
}
namespace ui::dialog {
struct Dialog;
}

namespace ui::story {

inline std::optional<std::string> event_title(const rules::game::Game&, uint16_t) { return std::nullopt; }

// A Question queues the event's question window; a Fired that shows its
// message queues the event's window; other outcomes queue nothing.
void show(const rules::game::Game& game, const rules::events::EventOutcome& outcome,
          std::deque<dialog::Dialog>& dialogs);

}  // namespace ui::story
