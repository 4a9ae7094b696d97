#include "core/text/file_name.hpp"

#include "core/text/utf8.hpp"

namespace text {

std::string name_text(const std::filesystem::path& p) { return lossy_utf8(p.filename().native()); }

}  // namespace text
