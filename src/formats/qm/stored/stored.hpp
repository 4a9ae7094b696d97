// Every read of a source-game file: names are matched ignoring ASCII letter
// case, and a picture X.ugs or X.lit may be on disk as its converted copy
// X.ugs.lz4 (an LZ4 frame of the same bytes). A found file reads with the
// game file's bytes, length and name whichever form is on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/error.hpp"

namespace qm::stored {

// A name of at least 5 bytes ending in ".ugs" or ".lit", any case.
bool is_compressible(std::string_view name);
// The name without a ".lz4" ending in any case.
std::optional<std::string> strip_lz4(std::string_view name);

struct Stored {
    std::filesystem::path path;  // on disk; ends in ".lz4" for a converted copy
    bool lz4 = false;

    static Stored at(const std::filesystem::path& p);

    std::string logical_name() const;
    // The converted sibling of a plain picture, when it is a regular file.
    std::optional<Stored> converted() const;
    base::Result<std::string, QmError::Io> read() const;
    base::Result<uint64_t, QmError::Io> logical_len() const;

    bool operator==(const Stored&) const = default;
};

// Folder listings kept for one pass over many files (the manifest check):
// each folder is listed once, and names, kinds and folder paths are then
// answered from the listing with the same outcome as a fresh lookup. Listings
// may go stale: keep one only for the length of a pass.
class Listings {
public:
    struct Entry {
        std::filesystem::path path;
        std::string name;
        bool exists = false;   // links followed
        bool regular = false;  // links followed
    };
    struct Folder {
        bool listed = false;
        std::unordered_map<std::string, std::vector<Entry>> by_lower_name;  // listing order within a name
    };
    const Folder& folder(const std::filesystem::path& dir);
    // The listed entry at exactly this path, when its folder was listed.
    const Entry* entry(const std::filesystem::path& p);
    std::unordered_map<std::string, std::filesystem::path> resolved;  // "folder\0rel" -> folder found

private:
    std::unordered_map<std::string, Folder> folders_;  // by the path as given
};

// The entry of the folder named so in any ASCII case; with files_only, only a
// regular file qualifies. The exact name is tried before any listing.
std::optional<std::filesystem::path> named(const std::filesystem::path& folder, std::string_view name, bool files_only,
                                           Listings* memo = nullptr);

// The game file in either form, then in the overlay's base folder.
std::optional<Stored> find(const std::filesystem::path& folder, std::string_view name, Listings* memo = nullptr);
QmResult<Stored> find_path(const std::filesystem::path& folder, std::string_view rel, Listings* memo = nullptr);
QmResult<std::filesystem::path> find_file(const std::filesystem::path& folder, std::string_view rel);

// (game name, file) pairs sorted by game name bytewise; a plain file wins
// over a converted copy of the same name.
std::vector<std::pair<std::string, Stored>> list_here(const std::filesystem::path& folder);
// list_here with the overlay's base folder merged in.
std::vector<std::pair<std::string, Stored>> list(const std::filesystem::path& folder);

bool same_dir(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace qm::stored
