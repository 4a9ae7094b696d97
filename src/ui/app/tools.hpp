// What the App keeps of its tools beside their screens: the studio's recent
// packages and its start page (ui::studio::start).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/base/settings/settings.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/start/start.hpp"

namespace ui::tools {

inline constexpr std::size_t MOST_RECENT = 8;
// The example package, beside the working folder or in the source tree;
// the start page opens the user's copy of it.
inline constexpr std::string_view EXAMPLE = "examples/packs/kamennyi-brod";

using StartPage = studio::start::StartPage;

// The package first, once, before the rest; eight at most.
void remember(std::vector<settings::RecentPackage>& recent, const std::string& path, std::uint64_t now);

}  // namespace ui::tools
