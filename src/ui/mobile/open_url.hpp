// Stand-in for ui::mobile: an address is checked and logged; handing it to the system's browser is missing.
// Opening a link on the device.
#pragma once

#include <string_view>

namespace ui::mobile {

// Only an absolute "https://" address with a host is opened; anything else
// is refused with a log line. Whether it was taken.
bool open_url(std::string_view url);

// Whether the text is an absolute https address with a host.
bool https_with_host(std::string_view url);

}  // namespace ui::mobile
