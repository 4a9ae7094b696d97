// What the holiday look asks of the community hub: the catalog's holiday
// entry, the installed mods, the install of the Christmas mod and of the
// look's own files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"
#include "services/hub/hub.hpp"

namespace hub {

// The hub of the folder, its source from the environment.
std::unique_ptr<Hub> open_folder(const std::filesystem::path& dir);

// The look's sleigh pictures: "holiday/sleigh" in the hub's folder.
std::filesystem::path holiday_sleigh_dir(const std::filesystem::path& dir);

// "holiday/hover.ogg": the bell that replaces the menu hover sound.
inline std::filesystem::path holiday_hover_path(const std::filesystem::path& hub) {
    return hub / "holiday" / "hover.ogg";
}
// "holiday/menu.ogg": the holiday menu music.
inline std::filesystem::path holiday_music_path(const std::filesystem::path& hub) {
    return hub / "holiday" / "menu.ogg";
}

}  // namespace hub
