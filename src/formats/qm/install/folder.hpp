// What makes a folder an install of the source game: a maps folder
// "Maps_Rus" and the unit table "Rus_Units.ini", named exactly, so the file
// system's own rule for letter case applies. Also the same test on the
// member list of a game archive, where names are matched in any case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::install {

inline constexpr std::string_view MAPS_DIR = "Maps_Rus";
inline constexpr std::string_view UNITS_FILE = "Rus_Units.ini";

// What the folder lacks, in order: "Maps_Rus/", then "Rus_Units.ini".
std::vector<std::string> missing(const std::filesystem::path& folder);
bool is_install(const std::filesystem::path& folder);
// "no such folder", or "missing " and what the folder lacks.
std::string why_not_install(const std::filesystem::path& folder);

// For '/'-separated paths inside an archive.
bool is_install_path(std::string_view rel);
bool listing_is_install(const std::vector<std::string>& rels);

}  // namespace qm::install
