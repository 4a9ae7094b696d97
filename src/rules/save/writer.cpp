// Stand-in for rules::save: there is no writer thread yet.
#include "rules/save/writer.hpp"

#include <cstdlib>

#include "platform/folders.hpp"

namespace rules::save {

void finish_pending_writes() {}

std::optional<std::filesystem::path> default_dir() {
    const char* v = std::getenv("MORVEK_SAVE_DIR");
    if (v && *v) return std::filesystem::path(v);
    auto app = platform::app_dir();
    if (!app) return std::nullopt;
    return *app / "saves";
}

}  // namespace rules::save
