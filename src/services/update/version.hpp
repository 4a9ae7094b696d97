// Release versions: major.minor.patch, each an unsigned 32-bit number.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct Version {
    std::uint32_t major = 0, minor = 0, patch = 0;
    auto operator<=>(const Version&) const = default;

    // "1.8.0" or "v1.8.0" (blanks around allowed); none for anything else.
    static std::optional<Version> parse(std::string_view text);
    std::string text() const;
};

// The program's own version: MORVEK_UPDATE_AS when it reads as a version,
// else the build's.
Version current();
// The version this build carries, as the build gave it: what the title, the
// studio, the log and reports name.
std::string_view built_version();

}  // namespace update
