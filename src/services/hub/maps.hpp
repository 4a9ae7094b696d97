// The hub's maps as the scenario list reads them: the folder they are
// installed into, the catalog's language per map file, and the installed
// map files that are missing or damaged.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hub {

std::filesystem::path maps_dir(const std::filesystem::path& local);
// By map file name in lower case: "ru", "en" or what the catalog says.
std::map<std::string, std::string> cached_file_langs(const std::filesystem::path& local);
std::vector<std::filesystem::path> damaged_map_files(const std::filesystem::path& local);

struct InstalledEntry;
// The damaged files of one installed map or campaign: by its recorded
// sources' sizes and digests, else those of its files that do not read.
std::vector<std::filesystem::path> damaged_files_of(const std::filesystem::path& local, const InstalledEntry& rec);

}  // namespace hub
