// The operating system's name as it calls itself, for the log summary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace diag::os {

std::optional<std::string> os_version();
// The name in the text of an os-release file.
std::optional<std::string> os_version_from(std::string_view os_release);

}  // namespace diag::os
