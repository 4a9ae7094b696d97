// The English maps pack, the hub entry "vanilla-en", brought into the
// hub's maps folder for players using English (the "english-maps" thread's
// work), from the catalog of this launch.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "core/base/result.hpp"

namespace ui::en_pack {

inline std::atomic<bool> RUNNING{false};

// True when the pack was installed now, false when nothing was done, or
// why it could not be installed.
base::Result<bool, std::string> run(const std::filesystem::path& hub);

}  // namespace ui::en_pack
