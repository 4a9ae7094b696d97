// File names as the source game compares them: ASCII letters match in either
// case, every other byte must be equal. Names read from the file system are
// decoded as UTF-8 with invalid bytes replaced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qm::install {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The path's last component as text (lossy); empty when it has none.
std::string name_text(const std::filesystem::path& p);

std::string ascii_lower(std::string_view s);

// Equal length and equal bytes once A-Z are read as a-z.
bool ascii_iequal(std::string_view a, std::string_view b);

// White space (Unicode White_Space) removed at both ends of UTF-8 text.
std::string_view trim_unicode(std::string_view s);

}  // namespace qm::install
