// The Files-app link that shows a folder on the phone.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string ios_files_url(std::string_view path);

}  // namespace platform
