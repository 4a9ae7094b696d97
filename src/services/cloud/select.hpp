// Which of this device's saves belong in the cloud, and which of its older
// cloud copies to give up so one more save fits. Pure: no files, no service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/wire/cloud/save.hpp"

namespace cloud::select {

struct Candidate {
    std::string path;
    std::string raw_sha256;
    std::uint64_t saved_at = 0;
    std::uint64_t size = 0;  // the packed body's bytes
    bool pinned = false;
    wire::cloud::SaveKind kind = wire::cloud::SaveKind::Manual;
};

struct Spare {
    std::string key;
    std::string raw_sha256;
    std::uint64_t saved_at = 0;
    std::uint64_t size = 0;
    bool operator==(const Spare&) const = default;
};

struct Usage {
    std::uint64_t own_saves = 0;
    std::uint64_t per_device = 0;
    std::uint64_t all_saves = 0;
    std::uint64_t max_saves = 0;
    std::uint64_t used_bytes = 0;
    std::uint64_t max_bytes = 0;
};

// Where a local save stands after a push; the interface shows 3 for a save
// no push has judged.
enum class SaveState : std::uint8_t { InCloud = 0, Waiting = 1, LocalOnly = 2 };

// Pinned first, then the session save, then the newest; a content already
// chosen is skipped, and so is a save that would pass the bytes (smaller
// ones after it may still fit).
std::vector<std::string> choose(std::vector<Candidate> candidates, std::uint64_t max_count, std::uint64_t max_bytes);

// The spares to delete, oldest first, so a save of `size` bytes fits; an
// empty list when it fits already, none when even every spare is not enough.
std::optional<std::vector<Spare>> make_room(std::vector<Spare> spares, const Usage& usage, std::uint64_t size);

}  // namespace cloud::select
