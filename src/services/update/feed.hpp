// The release feed (an array of releases in the code host's form) and the
// newest release newer than the program, with the notes of every newer one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "services/update/version.hpp"

namespace update {

// This build's file in a release.
inline constexpr std::string_view PLATFORM_ASSET = "morvek";

struct Note {
    enum Kind { Version, Heading, Bullet, Text };
    Kind kind = Text;
    update::Version version;  // for Version
    std::string text;         // for the others
    bool operator==(const Note&) const = default;
};

struct Release {
    Version version;
    std::string page;
    std::string asset_name;
    std::string asset_address;
    std::optional<std::string> member;  // the plain name inside a zip asset
    std::string checksums;              // the SHA256SUMS address
    std::vector<Note> notes;            // newest release first
    bool operator==(const Release&) const = default;
};

// None: up to date.
using Found = std::optional<Release>;

// "morvek" -> "morvek-1.8.0-linux" and the other platforms' names.
std::optional<std::string> versioned_asset(std::string_view plain, const Version& v);
base::Result<Found, std::string> parse_releases(std::string_view feed, const Version& current, std::string_view asset);
// Markdown release notes, up to the first second-level heading.
std::vector<Note> parse_notes(std::string_view markdown);
// The first address (not held back first) whose feed reads.
base::Result<Found, std::string> feed_from(const std::vector<std::string>& addresses, std::string_view asset,
                                           const Version& current);

}  // namespace update
