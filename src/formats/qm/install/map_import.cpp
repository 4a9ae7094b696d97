#include "formats/qm/install/map_import.hpp"

#include <unistd.h>

#include <cstdio>

#include "core/platform/write_file.hpp"
#include "core/text/ascii.hpp"
#include "core/text/file_name.hpp"

namespace qm::install::map_import {

namespace fs = std::filesystem;

bool is_plain_name(std::string_view name) {
    constexpr std::string_view separators("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(separators) == std::string_view::npos;
}

std::vector<std::string> existing_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(::text::name_text(it->path()));
    return names;
}

base::Result<std::vector<std::string>, std::string> write_maps(const fs::path& folder, const std::vector<Map>& maps,
                                                               bool replace) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return base::err(ec.message());
    // Listed once: after that only this loop adds names to the folder.
    std::vector<std::string> names = existing_names(folder);
    std::vector<std::string> written;
    for (size_t i = 0; i < maps.size(); ++i) {
        const Map& map = maps[i];
        // Only a plain file name stays in the maps folder: "..", "." and
        // separators would name another place.
        if (!is_plain_name(map.name)) return base::err(map.name + ": not a file of the maps folder");
        std::string file = map.name;
        bool exists = false;
        for (const auto& n : names) {
            if (::text::ascii::iequals(n, map.name)) {
                file = n;
                exists = true;
                break;
            }
        }
        if (exists && !replace) continue;
        if (!is_plain_name(file)) return base::err(map.name + ": not a file of the maps folder");
        const fs::path dest = folder / file;
        // The rename replaces a link at the destination rather than following it.
        if (auto w = platform::replace_file(dest, map.bytes); !w)
            return base::err(map.name + ": " + w.error().code.message());
        written.push_back(::text::name_text(dest));
        if (!exists) names.push_back(written.back());
    }
    return written;
}

}  // namespace qm::install::map_import
