#include "formats/qm/install/find.hpp"

#include "formats/qm/install/overlay.hpp"
#include "core/text/ascii.hpp"
#include "core/text/file_name.hpp"

namespace qm::install {

namespace fs = std::filesystem;

QmError not_found(const fs::path& p) {
    return QmError::Io{
        .path = p, .code = std::make_error_code(std::errc::no_such_file_or_directory), .cause = "entity not found"};
}

QmResult<fs::path> find_here(const fs::path& folder, std::string_view name) {
    fs::path joined = folder / name;
    std::error_code ec;
    auto st = fs::status(joined, ec);
    if (!ec && st.type() != fs::file_type::not_found) return joined;

    fs::directory_iterator it(folder, ec);
    if (ec) return base::err(QmError::Io{.path = folder, .code = ec});
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return base::err(QmError::Io{.path = folder, .code = ec});
        if (::text::ascii::iequals(::text::name_text(it->path()), name)) return it->path();
    }
    if (ec) return base::err(QmError::Io{.path = folder, .code = ec});
    return base::err(not_found(joined));
}

QmResult<fs::path> find(const fs::path& folder, std::string_view name) {
    auto here = find_here(folder, name);
    if (here) return here;
    if (auto under = overlay_fallback(folder)) {
        auto there = find(*under, name);
        if (there) return there;
    }
    return here;
}

std::vector<std::string_view> rel_parts(std::string_view rel) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i <= rel.size()) {
        size_t j = rel.find('/', i);
        if (j == std::string_view::npos) j = rel.size();
        if (j > i) parts.push_back(rel.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

QmResult<fs::path> find_path(const fs::path& folder, std::string_view rel) {
    fs::path cur = folder;
    for (const std::string_view part : rel_parts(rel)) {
        auto next = find(cur, part);
        if (!next) return next;
        cur = std::move(next.value());
    }
    return cur;
}

}  // namespace qm::install
