// The studio's own files under a package's ".editor" folder. The folder may
// come from anywhere, so it is walked part by part, no link is followed, and
// files are written through a temporary and a rename.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"

namespace studio::guarded {

base::Result<std::vector<std::string>, std::string> parts_of(std::string_view path);
base::Result<std::pair<std::filesystem::path, std::filesystem::path>, std::string> canonical(
    const std::filesystem::path& root);
base::Result<bool, std::string> real_dir(const std::filesystem::path& folder, bool create);
bool real_folder(const std::filesystem::path& root, std::string_view path);
std::optional<std::string> read(const std::filesystem::path& root, std::string_view path);
std::optional<std::string> write(const std::filesystem::path& root, std::string_view path, std::string_view bytes);

}  // namespace studio::guarded
