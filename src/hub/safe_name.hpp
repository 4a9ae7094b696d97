// Stand-in for hub: safe_name is the file-name rule the community hub keeps; the hub's own guards replace this.
// Whether a text may serve as a file name on every platform.
#pragma once

#include <string_view>

namespace hub {

// 1 to 255 bytes, not "." or "..", no leading blank, no trailing blank or
// ".", no control or reserved character, no device name before the first ".".
bool safe_name(std::string_view name);

}  // namespace hub
