#include "services/hub/local_dir.hpp"

#include <cstdlib>

#include "core/platform/folders.hpp"

namespace hub {

std::optional<std::filesystem::path> local_dir() {
    if (const char* v = std::getenv("MORVEK_HUB_DIR"); v && *v) return std::filesystem::path(v);
    auto app = platform::app_dir();
    if (!app) return std::nullopt;
    return *app / "hub";
}

}  // namespace hub
