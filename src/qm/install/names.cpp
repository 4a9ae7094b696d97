#include "qm/install/names.hpp"

#include "qm/text/text.hpp"

namespace qm::install {

std::string lossy_utf8(std::string_view bytes) {
    if (qm::text::is_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    size_t i = 0;
    while (i < bytes.size()) qm::text::append_utf8(out, qm::text::next_utf8(bytes, i));
    return out;
}

std::string name_text(const std::filesystem::path& p) { return lossy_utf8(p.filename().native()); }

}  // namespace qm::install
