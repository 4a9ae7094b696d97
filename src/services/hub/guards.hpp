// The guards every value from a catalog, a manifest or the installed list
// passes before it becomes a file name, a folder, a path or an address; the
// size and digest check of a downloaded file; the installed list's reader
// and writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"

namespace hub {

// A file name: 1 to 255 bytes, no control or reserved characters, no
// leading space, no trailing space or dot, no device name before the dot.
bool safe_name(std::string_view name);
// Names joined by "/", each piece (empty ones too) a safe name: a mod's file.
bool safe_pieces(std::string_view path);
// 1 to 64 ASCII letters, digits, "-" or "_".
bool safe_id(std::string_view id);
// Relative, no "\", no empty or ".." part, no control character.
bool safe_path(std::string_view path);
// An "https://" address without white space or "\", or a safe path.
bool safe_location(std::string_view location);

// The file's size and SHA-256 (compared in lower case), streamed.
base::Result<base::Unit, std::string> check_sum(const std::filesystem::path& file, std::uint64_t size,
                                                std::string_view sha256, std::string_view label);

// The file at the address into dest (`update::download_one`, 900 seconds),
// never more than the catalog's size: a longer body fails as the check does,
// label + ": the file does not match the catalog", and the log says why.
base::Result<base::Unit, std::string> download_sized(std::string_view address, const std::filesystem::path& dest,
                                                     std::uint64_t size, std::string_view label);

// "installed.json" of the hub folder; empty when missing or unreadable.
Installed read_installed(const std::filesystem::path& hub);
// Writes the list whole; an unparsable file it replaces is kept aside first.
base::Result<base::Unit, std::string> save_installed(const std::filesystem::path& hub, const Installed& list);

}  // namespace hub
