// Hands a link or a folder to the desktop's opener ("xdg-open"), as one
// argument and never through a shell.
#pragma once

#include <string_view>

namespace platform {

// Whether the opener could be started; it runs on by itself.
bool open_link(std::string_view target);

}  // namespace platform
