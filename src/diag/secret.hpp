// What of an environment variable may reach the log: the value of a
// variable whose name holds TOKEN, KEY, SECRET, PASSWORD or PASS (in any
// letter case) never does, and a URL loses its user:pass@ part.
#pragma once

#include <string>
#include <string_view>

namespace diag {

bool is_secret_name(std::string_view name);
// The value with the credentials of a URL ("scheme://user:pass@host")
// removed; other values unchanged.
std::string without_credentials(std::string_view value);

// The text in double quotes, with quotes, backslashes and control
// characters escaped, as the log shows a value.
std::string escaped(std::string_view s);

// The log's wording for a variable whose value is withheld.
inline constexpr std::string_view VALUE_NOT_LOGGED = " set (value not logged)";

}  // namespace diag
