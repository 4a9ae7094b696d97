// The map events' windows: each outcome of the event interpreter becomes a
// window in the dialog queue, amends the window queued just before it, or
// becomes a run-log line. No state of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/rules/events/outcome.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::dialog {
struct Dialog;
}

namespace ui::story {

void show(const rules::playthrough::Game& game, const rules::events::EventOutcome& outcome,
          std::deque<dialog::Dialog>& dialogs);
dialog::Dialog event_dialog(const rules::playthrough::Game& game, uint16_t event, bool question);
// The event's display title filled with the hero's name, or "Event".
std::string event_title(const rules::playthrough::Game& game, uint16_t event);
// The same when the event has a title of its own.
std::optional<std::string> own_title(const rules::playthrough::Game& game, uint16_t event);
void notice(std::string_view text, uint16_t event, std::deque<dialog::Dialog>& dialogs);
std::optional<chrome::Texture> custom_picture(std::span<const uint8_t> data);

// "Gold + 150", "Experience - 5": the amount's sign spelt out.
std::string amount_text(int16_t amount);

}  // namespace ui::story
