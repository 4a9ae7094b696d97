#include "services/gdrive/archive.hpp"

#include <system_error>

#include "core/platform/file_error.hpp"
#include "services/update/download.hpp"

namespace gdrive {

Archive archive_from(const remote_config::Game& entry) {
    return Archive{entry.links, entry.sha256, entry.name, entry.size};
}

Archive game() { return archive_from(remote_config::game_info()); }

std::string file_page(const Archive& archive) {
    return archive.addresses.empty() ? std::string() : archive.addresses[0];
}

std::optional<std::string> verify(const Archive& archive, const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return platform::path_error(path, ec).text;
    if (size != archive.size)
        return "the size is " + std::to_string(size) + " bytes, not " + std::to_string(archive.size);
    auto digest = update::sha256_file(path);
    if (!digest) return digest.error();
    if (*digest != archive.sha256) return "the SHA-256 is " + *digest + ", not " + archive.sha256;
    return std::nullopt;
}

}  // namespace gdrive
