// `morvek --check-package PATH`: a package's report, for authors and scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace entry {

// Handled when the first argument is --check-package: 0 clean or warnings
// only, 1 with errors, 2 when the package cannot be read.
std::optional<int> check_package_cli(const std::vector<std::string>& args);

}  // namespace entry
