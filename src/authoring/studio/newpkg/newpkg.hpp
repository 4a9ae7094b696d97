// A new package that starts playable: one map "main" with a hero, one enemy
// army and the victory for beating it, a 50 by 50 meadow, texts in English
// and Russian.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace studio::newpkg {

// The package id of a typed name: lower-case ASCII letters and digits joined
// by single hyphens; "new-package" when nothing is left.
std::string slug(std::string_view name);

// The new package folder, or a text ready to show. A failed write leaves no
// folder behind.
base::Result<std::filesystem::path, std::string> create(const std::filesystem::path& parent, std::string_view name);

}  // namespace studio::newpkg
