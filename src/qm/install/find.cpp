#include "qm/install/find.hpp"

#include <system_error>

#include "search/ascii.hpp"

namespace qm::install {

QmResult<std::filesystem::path> find_path(const std::filesystem::path& folder, std::string_view rel) {
    std::filesystem::path at = folder;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        std::string_view part = rel.substr(start, slash == std::string_view::npos ? slash : slash - start);
        start = slash == std::string_view::npos ? rel.size() + 1 : slash + 1;
        // No absolute paths or steps out of the folder: names may come from mods.
        if (part.empty() || part == "." || part == "..") return base::err(QmError::io(at / std::string(part), "not a plain name"));
        std::error_code ec;
        if (std::filesystem::exists(at / std::string(part), ec)) {
            at /= std::string(part);
            continue;
        }
        bool found = false;
        std::filesystem::directory_iterator it(at, ec);
        if (ec) return base::err(QmError::io(at, ec));
        for (const auto& e : it) {
            if (search::ascii::iequals(e.path().filename().native(), part)) {
                at = e.path();
                found = true;
                break;
            }
        }
        if (!found) return base::err(QmError::io(at / std::string(part), "No such file or directory"));
    }
    return at;
}

}  // namespace qm::install
