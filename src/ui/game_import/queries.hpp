// Stand-in for ui::game_import: the queries the install help asks of the game download and repair; no automatic download or repair runs yet, so each answers "nothing going on".
// What the game download and repair tell the screens that explain a
// missing install.
#pragma once

#include <optional>
#include <string>

#include "local/local.hpp"

namespace ui::game_import {

// A repair failed in this run: its button stays disabled.
inline constinit local::Local<bool> REPAIR_FAILED{[] { return false; }};

// A game import runs.
bool busy();
// An automatic game download is pending or running.
bool automatic();
// Repairing the install's missing files is offered.
bool repair_offered();
// "Download failed: {why}." of the last failed download, or none.
std::optional<std::string> download_failure();
// Asks for the install's missing files to be restored.
void request_repair();

}  // namespace ui::game_import
