// Downloading the game archive over all its addresses and their mirror
// copies into "<destination>.part", accepting it only with the archive's
// size and digest, and moving it into place.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "services/gdrive/archive.hpp"
#include "services/gdrive/net.hpp"
#include "services/gdrive/progress.hpp"

namespace gdrive {

inline constexpr std::uint64_t STALL_THRESHOLD = 204800;

struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};
// Fetched and checked, but not moved into place (or no place to move it to).
struct Failed {
    std::string text;
    bool operator==(const Failed&) const = default;
};
// No address gave a good archive: the last one's failure.
struct Unavailable {
    std::string text;
    bool operator==(const Unavailable&) const = default;
};
struct Done {
    bool operator==(const Done&) const = default;
};
using Outcome = std::variant<Cancelled, Failed, Unavailable, Done>;

Outcome download_game(Net& net, const Archive& archive, const std::filesystem::path& destination, Progress& progress);

}  // namespace gdrive
