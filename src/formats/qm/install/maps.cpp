#include "formats/qm/install/maps.hpp"

#include <algorithm>

#include "formats/qm/install/find.hpp"
#include "formats/qm/install/folder.hpp"
#include "formats/qm/install/overlay.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace qm::install {

namespace fs = std::filesystem;

QmResult<std::vector<MapEntry>> list_maps(const fs::path& folder) {
    auto dir = find(folder, MAPS_DIR);
    if (!dir) return base::err(dir.error());
    auto entries = read_dir_overlaid(*dir);
    if (!entries) return base::err(entries.error());
    std::vector<MapEntry> out;
    for (const auto& e : entries.value()) {
        const std::string ext = e.path.extension().native();
        if (ext.size() != 4 || !::text::ascii::iequals(ext, ".qmm")) continue;
        std::error_code ec;
        if (!fs::is_regular_file(e.path, ec)) continue;
        out.push_back({::text::lossy_utf8(e.path.stem().native()), e.path});
    }
    std::stable_sort(out.begin(), out.end(), [](const MapEntry& a, const MapEntry& b) { return a.name < b.name; });
    return out;
}

QmResult<qm::qmm::Scenario> MapEntry::load() const { return qm::qmm::Scenario::load(path); }

std::string_view map_stem(std::string_view name) {
    std::string_view t = search::unicode::trim(name);
    if (t.size() >= 5 && t[t.size() - 4] == '.' && ::text::ascii::iequals(t.substr(t.size() - 3), "qmm"))
        t.remove_suffix(4);
    return t;
}

}  // namespace qm::install
