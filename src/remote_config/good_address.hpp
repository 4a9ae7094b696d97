// Stand-in for remote_config: the address rule alone; the configuration's hub list is empty until the fetched configuration arrives.
// The address rule for addresses taken from outside, and the configuration's
// hub base addresses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace remote_config {

// "https://", at least 9 bytes, no white space, control character or "\".
bool good_address(std::string_view address);

// The configuration's hub base addresses, in its order.
std::vector<std::string> hub();
// Puts a list in place of the configuration's (tests; none: the configuration's).
void use_hub(std::optional<std::vector<std::string>> list);

}  // namespace remote_config
