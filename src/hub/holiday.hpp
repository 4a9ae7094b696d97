// Stand-in for hub: only the paths of the holiday sounds inside the hub folder; the holiday package that fills them is missing.
#pragma once

#include <filesystem>

namespace hub {

// "holiday/hover.ogg": the bell that replaces the menu hover sound.
inline std::filesystem::path holiday_hover_path(const std::filesystem::path& hub) { return hub / "holiday" / "hover.ogg"; }
// "holiday/menu.ogg": the holiday menu music.
inline std::filesystem::path holiday_music_path(const std::filesystem::path& hub) { return hub / "holiday" / "menu.ogg"; }

}  // namespace hub
