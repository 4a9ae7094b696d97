// Stand-in for rules::save: the saves folder is real; the autosave writer is a placeholder.
// The background autosave writer, as far as the exit needs it, and the
// saves folder.
#pragma once

#include <filesystem>
#include <optional>

namespace rules::save {

// Waits until every save handed to the writer is written.
void finish_pending_writes();
// MORVEK_SAVE_DIR when set and not empty, else the data folder's "saves".
std::optional<std::filesystem::path> default_dir();

}  // namespace rules::save
