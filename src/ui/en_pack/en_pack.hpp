// Stand-in for ui::en_pack: the English maps pack is the hub folder's "prepared/english-maps" copied into its maps folder; the catalog's pack and its download are missing.
// The English maps pack, brought into the hub's maps folder once per run
// for players using English (the "english-maps" thread's work).
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace ui::en_pack {

inline std::atomic<bool> RUNNING{false};

// Whether the scenario list changed, or why the pack could not be installed.
base::Result<bool, std::string> run(const std::filesystem::path& hub);

}  // namespace ui::en_pack
