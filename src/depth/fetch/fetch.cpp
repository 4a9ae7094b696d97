// Stand-in for depth::fetch: model_file reads MORVEK_DEPTH_MODEL; the cached download is a placeholder (never there).
#include "depth/fetch/fetch.hpp"

#include <system_error>

#include "platform/env.hpp"

namespace depth::fetch {

std::optional<std::filesystem::path> model_file() {
    const std::optional<std::string> named = platform::env_text("MORVEK_DEPTH_MODEL");
    if (!named || named->empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*named, ec)) return std::nullopt;
    return std::filesystem::path(*named);
}

}  // namespace depth::fetch
