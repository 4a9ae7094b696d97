// The mock hub: a fixed catalog with its files, written into a folder so
// that staged screens show a filled hub without any network.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace hub::mock {

// Writes the mock into the folder, its "index.json" last.
base::Result<base::Unit, std::string> build(const std::filesystem::path& root);

}  // namespace hub::mock
