// Opening a link on the device: the address is checked here,
// then handed to the opener (the desktop's "xdg-open"; tests put a recorder
// in its place).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace ui::mobile {

// Links longer than this are refused.
inline constexpr size_t MAX_LINK = 4096;

// Takes the checked link or folder as one argument; whether it was opened.
// The desktop's, or the one put here (the tests' recorders).
using Opener = std::function<bool(const std::string&)>;
namespace detail {
inline std::mutex OPENER_LOCK;
inline Opener OPENER;
}  // namespace detail

// Only an absolute "https://" address with a host, without a zero byte and
// at most MAX_LINK long, is opened; anything else logs "could not open "
// and the link. Whether it was opened.
bool open_url(std::string_view url);

// Whether the text is an absolute https address with a host.
bool https_with_host(std::string_view url);

}  // namespace ui::mobile
