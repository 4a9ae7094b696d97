// Importing a game archive into the program's own game folder without ever
// leaving it half-written: a whole game is unpacked into the sibling
// "<target>.new", checked to be an install and swapped in by two renames
// through "<target>.old"; a patch is unpacked there and its files moved over
// the game. At start-up `recover` finishes a swap that was cut off between
// its renames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/install/game_import_error.hpp"
#include "formats/qm/unpack/unpack.hpp"

namespace qm::install::game_import {

inline constexpr uint64_t ARCHIVE_LIMIT = 2147483648ull;  // 2 GiB, inclusive
inline constexpr uint64_t TOTAL_LIMIT = 4294967296ull;    // 4 GiB, inclusive
inline constexpr uint64_t SPACE_RESERVE = 67108864ull;    // 64 MiB on top of the total

struct Done {
    std::optional<uint64_t> merged;  // files moved over the game by a patch; none for a whole game
    bool operator==(const Done&) const = default;
};

using Outcome = base::Result<Done, Error>;
// Unpacks into the staging folder it is given, reporting through the
// progress callback.
using UnpackStep =
    std::function<qm::unpack::Done(const std::filesystem::path& staging, const qm::unpack::Progress& progress)>;

// Bytes an ordinary user may still write on the path's file system.
std::optional<uint64_t> free_space(const std::filesystem::path& path);
// The free-space rule: NoSpace when the total and the reserve do not fit
// into a known free space.
inline std::optional<Error> space_error(uint64_t total, std::optional<uint64_t> free) {
    if (!free) return std::nullopt;
    uint64_t need = 0;
    if (__builtin_add_overflow(total, SPACE_RESERVE, &need)) need = UINT64_MAX;
    if (need > *free) return Error{Error::NoSpace{need, *free}};
    return std::nullopt;
}

std::optional<std::filesystem::path> target(const std::optional<std::filesystem::path>& current,
                                            const std::optional<std::filesystem::path>& owned);
bool repair_allowed(const std::filesystem::path& install, const std::optional<std::filesystem::path>& owned);

base::Result<qm::unpack::Found, Error> examine(const std::filesystem::path& source, std::string_view display_name);
using Inspection = base::Result<std::optional<qm::unpack::Found>, std::string>;
base::Result<qm::unpack::Found, Error> classify(const Inspection& inspection, uint64_t archive_size,
                                                std::string_view display_name);

Outcome import(const qm::unpack::Found& plan, const std::filesystem::path& target,
               const qm::unpack::Progress& progress);
// A downloaded archive the caller has open (fd).
Outcome import_file(int fd, const qm::unpack::Found& plan, const std::filesystem::path& target,
                    const qm::unpack::Progress& progress);
Outcome stage_and_apply(const qm::unpack::Found& plan, const std::filesystem::path& target,
                        const qm::unpack::Progress& progress, const UnpackStep& step);
Outcome import_folder(const std::filesystem::path& staging, const std::filesystem::path& target);
base::Status<qm::QmError::Io> swap_in(const std::filesystem::path& target, const std::filesystem::path& staging);
void recover(const std::filesystem::path& target);

// The path with its file name replaced by file name + "." + tag.
std::filesystem::path sibling(const std::filesystem::path& path, std::string_view tag);
// Appends every file (and link) below the folder, relative to the base.
base::Status<qm::QmError::Io> collect_files(const std::filesystem::path& base, const std::filesystem::path& folder,
                                            std::vector<std::filesystem::path>& list);

}  // namespace qm::install::game_import
