// Stand-in for depth::fetch: model_file reads MORVEK_DEPTH_MODEL; the cached download is a placeholder (never there).
#pragma once

#include <filesystem>
#include <optional>

namespace depth::fetch {

// The depth model file when it is there.
std::optional<std::filesystem::path> model_file();

}  // namespace depth::fetch
