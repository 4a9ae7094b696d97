#include "ui/kit/base/menu_art/menu_art.hpp"

#include <system_error>

#include "core/platform/env.hpp"

namespace ui::menu_art {

namespace fs = std::filesystem;

std::vector<fs::path> candidates(const std::optional<std::string>& env, const std::optional<fs::path>& executable) {
    if (env && !env->empty()) return {fs::path(*env)};
    if (!executable || !executable->has_parent_path()) return {};
    const fs::path folder = executable->parent_path();
    if (!folder.has_parent_path() || folder.parent_path() == folder) return {};
    return {folder.parent_path() / "Resources" / "menu-art"};
}

std::optional<fs::path> first_with_art(const std::vector<fs::path>& folders) {
    for (const fs::path& f : folders) {
        std::error_code ec;
        if (fs::is_regular_file(f / "Graphics" / "Windows" / "Win-marble.lit", ec)) return f;
    }
    return std::nullopt;
}

std::optional<fs::path> root() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return first_with_art(
        candidates(platform::env_text("MORVEK_MENU_ART_DIR"), ec ? std::nullopt : std::optional<fs::path>(exe)));
}

}  // namespace ui::menu_art
