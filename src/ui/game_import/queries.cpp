#include "ui/game_import/queries.hpp"

#include "diag/log.hpp"

namespace ui::game_import {

bool busy() { return false; }
bool automatic() { return false; }
bool repair_offered() { return false; }
std::optional<std::string> download_failure() { return std::nullopt; }
void request_repair() { diag::log("game import: a repair was asked; restoring files is not in this build"); }

}  // namespace ui::game_import
