// Stand-in for ui::watch: replays cannot be watched in the program yet, so opening a game's record or a record file fails with a text saying so.
// Watching the record of a game: the watch screen that returns to `back`.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.hpp"
#include "i18n/tr.hpp"
#include "ui/screens/screen.hpp"

namespace rules::game {
class Game;
}

namespace ui::watch {

inline base::Result<Screen, std::string> open_record(const rules::game::Game&, const Screen&) {
    return base::err(std::string("watching a record is not in Morvek yet"));
}

inline base::Result<Screen, std::string> open_file(const std::filesystem::path&, const Screen&) {
    return base::err(std::string(i18n::tr("Watching a record is not in Morvek yet.")));
}

}  // namespace ui::watch
