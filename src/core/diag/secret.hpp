// What of an outside value (an argument, a variable, a path, a line of a
// settings file) may reach the log. The value of a variable or option whose
// name holds TOKEN, KEY, SECRET or PASS (so PASSWORD too) anywhere, or AUTH,
// COOKIE or CREDENTIAL as a word of its own, in any letter case, never does;
// inside any value, the user:password@ part of an address, what follows a
// "Bearer " or "Basic " scheme and the value of a secret-named key=value
// pair are withheld; a long value is cut. `shown`, `shown_variable` and `shown_arguments` are the one
// way a log line prints such a value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace diag {

bool is_secret_name(std::string_view name);
// The value with the credentials of addresses removed: after a scheme any
// "user@" or "user:pass@", without one a "user:pass@" ("user:pw@proxy:8080"
// keeps "proxy:8080"); a '@' in a path stays.
std::string without_credentials(std::string_view value);

// The value with every credential withheld: without_credentials, then the
// credential after a scheme ("Bearer x" becomes "Bearer (not logged)") and
// the values of secret-named pairs ("password=x" becomes
// "password=(not logged)").
std::string redact(std::string_view value);

// Longer values are cut at this many bytes (on a character boundary) and say
// how long they were.
inline constexpr std::size_t SHOWN_VALUE_LIMIT = 512;
std::string cut(std::string_view value, std::size_t limit = SHOWN_VALUE_LIMIT);

// The text in double quotes, with quotes, backslashes and control
// characters escaped, as the log shows a value.
std::string escaped(std::string_view s);

// escaped(cut(redact(value))): how a log line shows any outside value.
std::string shown(std::string_view value);

// "NAME=" and the shown value, or for a secret name "NAME set (value not
// logged)"; a long name is cut.
std::string shown_variable(std::string_view name, std::string_view value);

// A command line as the log shows it: `["--studio", "x"]`, with the value of
// a secret-named option withheld whether it follows as the next argument
// ("--api-token", "X") or after "=" ("--password=Y").
std::string shown_arguments(const std::vector<std::string>& args);

// The log's wording for a variable whose value is withheld.
inline constexpr std::string_view VALUE_NOT_LOGGED = " set (value not logged)";
// What stands in a shown value where a secret was.
inline constexpr std::string_view WITHHELD = "(not logged)";

}  // namespace diag
