// The game-file check run on every load: the located install is compared
// with the built-in manifest; what differs is logged, and what is missing is
// sorted into files the game needs and files it does not.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/qm/integrity/manifest.hpp"

namespace qm::install {

// The required files the install lacks, or nothing (also when the built-in
// manifest cannot be read: the install is then loaded unchecked).
std::optional<std::vector<std::string>> guard_game_files(const std::filesystem::path& install);
std::optional<std::vector<std::string>> check_game_files(const std::filesystem::path& install,
                                                         const qm::integrity::Manifest& m);

}  // namespace qm::install
