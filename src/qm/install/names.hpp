// Names read from the file system as text: decoded as UTF-8 with invalid
// bytes replaced. The source game compares file names in ASCII case only
// (search/ascii.hpp).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qm::install {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The path's last component as text (lossy); empty when it has none.
std::string name_text(const std::filesystem::path& p);

}  // namespace qm::install
