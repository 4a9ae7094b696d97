// The file manifest of the source game's published archive: every file's
// relative path, size and SHA-256, and the archive's own folder name. One
// manifest is built into the program; it is parsed on every use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace qm::integrity {

struct ArchiveInfo {
    std::string name;
    uint64_t size = 0;
    std::string sha256;
    std::string top;  // the one folder inside the archive that holds the game

    bool operator==(const ArchiveInfo&) const = default;
};

struct FileEntry {
    std::string path;  // relative to the game folder, '/' between components
    uint64_t size = 0;
    std::string sha256;  // 64 lowercase hexadecimal digits

    bool operator==(const FileEntry&) const = default;
};

struct Manifest {
    ArchiveInfo archive;
    std::vector<FileEntry> files;

    bool operator==(const Manifest&) const = default;
};

// The manifest text compiled into the program.
extern const std::string_view BUILTIN_MANIFEST;

base::Result<Manifest, std::string> builtin();
// Reads and validates a manifest text; digests come back in lower case.
base::Result<Manifest, std::string> parse(std::string_view text);
// Not empty, no leading '/', no '\', no empty, "." or ".." component.
bool safe_rel(std::string_view path);

}  // namespace qm::integrity
