// The user's preferred locale, as the environment names it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty;
// none when none is.
std::optional<std::string> preferred_locale();

}  // namespace platform
