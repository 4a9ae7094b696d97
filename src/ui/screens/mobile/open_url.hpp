// Opening a link on the device: the address is checked here,
// then handed to the opener (the desktop's "xdg-open"; tests put a recorder
// in its place).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ui::mobile {

// Links longer than this are refused.
inline constexpr size_t MAX_LINK = 4096;

// Takes the checked link or folder as one argument; whether it was opened.
using Opener = std::function<bool(const std::string&)>;
// The opener in use; an empty one restores the desktop's.
void set_opener(Opener opener);

// Only an absolute "https://" address with a host, without a zero byte and
// at most MAX_LINK long, is opened; anything else logs "could not open "
// and the link. Whether it was opened.
bool open_url(std::string_view url);

// Whether the text is an absolute https address with a host.
bool https_with_host(std::string_view url);

}  // namespace ui::mobile
