#include "qm/unpack/unpack.hpp"

// Placeholder bodies until the archive readers are in place.
namespace qm::unpack {

std::string UnpackError::text() const {
    if (const auto* f = std::get_if<Folder>(&what)) return "no room or no access to the folder " + f->folder.string();
    return std::get<Message>(what).text;
}

std::optional<Format> format_of(const std::filesystem::path&) { return std::nullopt; }
std::optional<Format> format_for(int, std::string_view) { return std::nullopt; }
std::optional<std::vector<std::string>> components(std::string_view) { return std::nullopt; }
std::optional<std::filesystem::path> target(std::string_view, std::string_view) { return std::nullopt; }
Plan plan(const std::vector<Entry>&) { return {}; }
std::optional<Found> found_from(const std::vector<Entry>&, const std::filesystem::path&) { return std::nullopt; }
base::Result<std::optional<Found>, std::string> inspect(const std::filesystem::path&) {
    return base::err(std::string("not a 7z or zip archive"));
}
std::vector<Found> find_archives(const std::vector<std::filesystem::path>&) { return {}; }
Done unpack(const std::vector<Found>&, const std::filesystem::path&, const Progress&) {
    return base::err(UnpackError::message("not a 7z or zip archive"));
}
Done unpack_within(const std::vector<Found>&, const std::filesystem::path&, const Progress&, uint64_t) {
    return base::err(UnpackError::message("not a 7z or zip archive"));
}
Done unpack_file(int, const Found&, const std::filesystem::path&, const Progress&) {
    return base::err(UnpackError::message("not a 7z or zip archive"));
}
Counter counter(Progress, uint64_t, uint64_t) {
    return [](uint64_t) -> base::Result<base::Unit, stored::IoError> { return base::Unit{}; };
}
UnpackError write_error(const stored::IoError& e, const std::filesystem::path&) { return UnpackError::message(e.text); }

}  // namespace qm::unpack
