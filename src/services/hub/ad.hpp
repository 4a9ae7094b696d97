// The catalog's promotional entry copied into the program's ads folder: one
// folder per promo with its checked picture and the "ad.ini" that says what
// it is, written last so a half copy never looks complete.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"
#include "services/hub/hub.hpp"

namespace hub {

// "picture." and the address's own short extension, else "png".
std::string ad_picture_name(const AdRef& ad);
// The six lines of "ad.ini" for the entry.
std::string ad_ini(const AdRef& ad);
// The keys of an "ad.ini" as the reader takes them: lines ended by "\n"
// (a "\r" before it dropped), byte order marks at a line's start skipped,
// blanks trimmed, "#" and ";" lines and lines without "=" passed over, a
// later key replacing an earlier one.
std::map<std::string, std::string> ad_ini_values(std::string_view text);
// True when a new promo was copied, false when the folder already holds it.
base::Result<bool, std::string> install_ad(const Hub& hub, const AdRef& ad, const std::filesystem::path& ads);

}  // namespace hub
