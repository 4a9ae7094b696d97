// A quick comparison of an install with the manifest by file size, which
// also tells whether the install is the manifest's build at all, and the rule
// for which files the game needs to be played.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/integrity/manifest.hpp"
#include "formats/qm/stored/stored.hpp"

namespace qm::integrity {

struct Report {
    std::vector<std::string> missing;    // manifest order
    std::vector<std::string> differing;  // manifest order
    bool same_build = false;             // when false, both lists are empty

    bool operator==(const Report&) const = default;
};

Report check(const std::filesystem::path& install, const Manifest& m);
std::vector<std::string> missing_files(const std::filesystem::path& install, const Manifest& m);
bool needed_to_play(std::string_view path);

// The install's file for a manifest path, found in any letter case as the
// loader finds it; a picture may be its converted copy.
std::optional<qm::stored::Stored> stored_file(const std::filesystem::path& install, std::string_view path,
                                              qm::stored::Listings* memo = nullptr);
std::optional<std::string> file_sha(const std::filesystem::path& p);

}  // namespace qm::integrity
