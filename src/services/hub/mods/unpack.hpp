// Mod files: unpacking a mod's zip under fixed limits and name rules, the
// folder walk, and the listing of a mod's files as the game sees them (an
// LZ4-stored picture under its own name).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/result.hpp"

namespace hub::mods {

inline constexpr std::uint64_t UNPACK_ENTRIES = 20000;
inline constexpr std::uint64_t UNPACK_BYTES = std::uint64_t(2048) << 20;

// The names written, in archive order, "/" between folders. dest is a
// staging folder: on failure it may hold part of the archive, and the
// caller removes it whole.
base::Result<std::vector<std::string>, std::string> unpack_zip(const std::filesystem::path& zip,
                                                               const std::filesystem::path& dest);
// The same with other limits (tests).
base::Result<std::vector<std::string>, std::string> unpack_zip_within(const std::filesystem::path& zip,
                                                                      const std::filesystem::path& dest,
                                                                      std::uint64_t entries, std::uint64_t bytes);

struct WalkEntry {
    std::string key;  // relative to the root, "/" between parts
    std::filesystem::path full;
    bool folder = false;
    // A file's size, modification second and inode, as the walk read them.
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
    std::uint64_t dev = 0, ino = 0;
};

// Files an earlier walk read, by key: an entry of the same device and
// inode is that very file, so its metadata need not be read again.
using KnownFiles = std::unordered_map<std::string, const WalkEntry*>;

// Folders and regular files below the folder, links followed; a folder
// that links back into one it is inside is refused. Without `paths` the
// files' full paths are left empty (a fingerprint needs only the keys).
base::Result<base::Unit, std::string> walk(const std::filesystem::path& root, const std::filesystem::path& folder,
                                           std::vector<WalkEntry>& out, const KnownFiles* known = nullptr,
                                           bool paths = true);

struct ModFile {
    std::string logical;
    std::string relative;
    std::filesystem::path full;
    bool stored = false;
};

std::string logical_rel(std::string_view relative);
// The last name with ASCII letters lowered; none without one.
std::optional<std::string> file_key(const std::filesystem::path& path);
// The file stem (the last name without its last extension) lowered the same way.
std::string stem_key(const std::filesystem::path& path);
// Both files read, byte for byte the same.
bool same_bytes(const std::filesystem::path& a, const std::filesystem::path& b);
// Empty for a missing folder.
base::Result<std::vector<ModFile>, std::string> mod_files(const std::filesystem::path& files);
void compress_pictures(const std::filesystem::path& folder);

}  // namespace hub::mods
