// A package's bounded file set: every file's bytes under its package path,
// read from a folder or a .mvpack zip within fixed limits. Entries that can
// be skipped are refused into a report; anything that makes the set
// untrustworthy ends reading with one message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "packages/pack/diag/report.hpp"

namespace pack::files {

inline constexpr std::uint32_t MAX_FILES = 4096;
inline constexpr std::uint32_t MAX_ENTRIES = 4096;
inline constexpr std::uint64_t MAX_FILE = 32u << 20;
inline constexpr std::uint64_t MAX_TOTAL = 64u << 20;
inline constexpr std::uint64_t MAX_ARCHIVE = 64u << 20;
inline constexpr std::uint32_t MAX_DEPTH = 32;

using Done = base::Result<base::Unit, std::string>;

struct Budget {
    std::uint32_t count = 0;
    std::uint64_t total = 0;

    Done admit(std::string_view path, std::uint64_t size);
    // Swaps the admitted size for the bytes actually read.
    Done correct(std::string_view path, std::uint64_t admitted, std::uint64_t read);
};

struct Files {
    diag::Report refused;
    std::map<std::string, std::string> files;

    static base::Result<Files, std::string> load(const std::filesystem::path& path);
    static base::Result<Files, std::string> from_dir(const std::filesystem::path& folder);
    static base::Result<Files, std::string> from_zip(std::string_view bytes);

    // The studio's open documents over the set; the set is unchanged on failure.
    Done overlay(std::string_view path, std::string bytes);
    void insert(std::string path, std::string bytes);
};

// "a network share", "a device path" or none, judged by the text alone.
std::optional<std::string> refused_path(std::string_view location);

// The normal form of an archive name; none for absolute paths, "..", ":",
// "\" and control characters.
std::optional<std::string> safe_path(std::string_view name);

// Below a top-level .git, .editor or .claude folder.
bool is_skipped_top(std::string_view path);

void refuse(diag::Report& report, std::string_view path, std::string reason,
            std::optional<std::string> hint = std::nullopt);

}  // namespace pack::files
