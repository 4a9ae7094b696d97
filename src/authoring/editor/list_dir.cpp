#include <algorithm>
#include <system_error>

#include "authoring/editor/files.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace editor::files {

namespace fs = std::filesystem;

std::vector<qm::install::MapEntry> list_dir(const fs::path& folder) {
    std::vector<qm::install::MapEntry> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // Stepping on by hand: an entry that cannot be read ends nothing.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& e = *it;
        const std::string ext = e.path().extension().native();
        if (ext.size() != 4 || !::text::ascii::iequals(ext, ".qmm")) continue;
        std::error_code kind;
        if (!e.is_regular_file(kind)) continue;
        out.push_back({::text::lossy_utf8(e.path().stem().native()), e.path()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const qm::install::MapEntry& a, const qm::install::MapEntry& b) { return a.name < b.name; });
    return out;
}

}  // namespace editor::files
