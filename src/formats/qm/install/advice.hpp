// What a player without an install is told to do on a desktop: the log's
// line, the title's help and the README say it in these words.
#pragma once

namespace qm::install {

inline constexpr const char* ADVICE =
    "Set MORVEK_QM_DIR to the game's folder (in a .env file beside Morvek, or when you start it), or put the game "
    "in ~/Documents/Quelmarch.";

}  // namespace qm::install
