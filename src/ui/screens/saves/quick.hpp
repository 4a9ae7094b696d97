// The saves the App's keys and loads reach without a save screen.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rules::content {
struct Content;
}
namespace rules::playthrough {
class Game;
}

namespace ui::saves {

// Writes the quick save of the game and gives the message to show.
std::string quick_save_message(const rules::playthrough::Game& game);
// The install's content set to the game's formation; none without one.
std::shared_ptr<const rules::content::Content> session_content(std::shared_ptr<const rules::content::Content> install,
                                                               const rules::playthrough::Game& game);

}  // namespace ui::saves

namespace ui {
// The newest save, manual or automatic; equal times: the greater path.
std::optional<std::filesystem::path> last_save_path();
}  // namespace ui
