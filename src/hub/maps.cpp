#include "hub/maps.hpp"

namespace hub {

std::filesystem::path maps_dir(const std::filesystem::path& local) { return local / "maps"; }

std::map<std::string, std::string> cached_file_langs(const std::filesystem::path&) { return {}; }

std::vector<std::filesystem::path> damaged_map_files(const std::filesystem::path&) { return {}; }

}  // namespace hub
