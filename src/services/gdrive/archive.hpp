// The game archive to fetch: its addresses, name, size and digest, and the
// check that accepts a file as that archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/remote_config/config.hpp"

namespace gdrive {

struct Archive {
    std::vector<std::string> addresses;  // in the order given
    std::string sha256;                  // 64 lowercase hexadecimal digits
    std::string name;
    std::uint64_t size = 0;
};

Archive archive_from(const remote_config::Game& entry);
// The current remote configuration's game entry (the built-in one until
// another is installed).
Archive game();

// The first address, shown to the player for fetching the file by hand.
std::string file_page(const Archive& archive);

// None when the file has the archive's size and digest (the size first, so
// a wrong-sized file is never read), else what differs.
std::optional<std::string> verify(const Archive& archive, const std::filesystem::path& path);

}  // namespace gdrive
