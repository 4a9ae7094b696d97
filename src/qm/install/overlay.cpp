#include "qm/install/overlay.hpp"

#include "qm/text.hpp"

namespace qm::install {

base::Result<std::vector<DirEntry>, std::error_code> read_dir_overlaid(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<DirEntry> out;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return base::err(ec);
    for (const auto& e : it) {
        std::string raw = e.path().filename().native();
        std::string name;
        if (qm::text::is_utf8(raw)) {
            name = raw;
        } else {
            size_t i = 0;
            while (i < raw.size()) qm::text::append_utf8(name, qm::text::next_utf8(raw, i));
        }
        out.push_back({std::move(name), e.path()});
    }
    return out;
}

}  // namespace qm::install
