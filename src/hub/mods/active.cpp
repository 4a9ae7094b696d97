#include "hub/mods/active.hpp"

#include "hub/local_dir.hpp"

namespace hub::mods {

std::filesystem::path active_install_dir(const std::filesystem::path& install) { return install; }

bool install_waits_for_conversion(const std::filesystem::path&, const std::filesystem::path&) { return false; }

qm::install::ModFolders folders() {
    return {active_install_dir, [](const std::filesystem::path& install) {
                auto hub = local_dir();
                return hub && install_waits_for_conversion(*hub, install);
            }};
}

}  // namespace hub::mods
