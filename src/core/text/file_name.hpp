// Names read from the file system as text: decoded as UTF-8 with invalid
// bytes replaced. The source game compares file names in ASCII case only
// (core/text/ascii.hpp).
#pragma once

#include <filesystem>
#include <string>

namespace text {

// The path's last component as text (lossy); empty when it has none.
std::string name_text(const std::filesystem::path& p);

}  // namespace text
