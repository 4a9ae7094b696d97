#include "formats/qm/install/folder.hpp"

#include "core/text/ascii.hpp"

namespace qm::install {

namespace fs = std::filesystem;

std::vector<std::string> missing(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder / MAPS_DIR, ec)) out.push_back(std::string(MAPS_DIR) + "/");
    if (!fs::is_regular_file(folder / UNITS_FILE, ec)) out.emplace_back(UNITS_FILE);
    return out;
}

bool is_install(const fs::path& folder) { return missing(folder).empty(); }

std::string why_not_install(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status st = fs::status(folder, ec);
    if (st.type() == fs::file_type::not_found) return "no such folder";
    if (ec) return ec.message();
    if (st.type() != fs::file_type::directory) return "no such folder";
    // An unreadable folder would otherwise look empty.
    if (fs::directory_iterator it(folder, ec); ec) return ec.message();
    std::string s = "missing ";
    auto lacks = missing(folder);
    for (size_t i = 0; i < lacks.size(); ++i) {
        if (i) s += ", ";
        s += lacks[i];
    }
    return s;
}

static std::string_view first_component(std::string_view rel) { return rel.substr(0, rel.find('/')); }

bool is_install_path(std::string_view rel) {
    if (::text::ascii::iequals(first_component(rel), MAPS_DIR)) return true;
    for (std::string_view n :
         {"_Global.ini", "Rus_Units.ini", "Rus_Spells.ini", "Rus_Artefacts.ini", "Rus_Quelmarch.ini"})
        if (::text::ascii::iequals(rel, n)) return true;
    return false;
}

bool listing_is_install(const std::vector<std::string>& rels) {
    bool maps = false, units = false;
    for (const auto& r : rels) {
        auto slash = r.find('/');
        if (slash != std::string::npos && slash + 1 < r.size() && ::text::ascii::iequals(r.substr(0, slash), MAPS_DIR))
            maps = true;
        if (::text::ascii::iequals(r, UNITS_FILE)) units = true;
    }
    return maps && units;
}

}  // namespace qm::install
