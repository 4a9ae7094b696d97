#include "hub/mods/active.hpp"

namespace hub::mods {

std::filesystem::path active_install_dir(const std::filesystem::path& install) { return install; }

bool install_waits_for_conversion(const std::filesystem::path&, const std::filesystem::path&) { return false; }

}  // namespace hub::mods
