#include "hub/mods/map_gate.hpp"

#include <algorithm>
#include <system_error>

#include "platform/read_file.hpp"
#include "search/unicode.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    const auto sa = fs::file_size(a, ea), sb = fs::file_size(b, eb);
    if (ea || eb || sa != sb) return false;
    auto x = platform::read_file(a);
    auto y = platform::read_file(b);
    return x && y && *x == *y;
}

MapGate MapGate::read(const fs::path&) { return {}; }

uint8_t MapGate::group(const std::string& map_name, bool same_as_install) const {
    if (same_as_install) return 2;
    const std::string lower = search::unicode::lower(map_name);
    bool any = false, in_chain = false;
    for (const auto& [mod, names] : brings) {
        if (std::find(names.begin(), names.end(), lower) == names.end()) continue;
        any = true;
        in_chain |= std::find(chain.begin(), chain.end(), mod) != chain.end();
    }
    if (chain.empty()) return any ? 2 : 0;
    if (!any) return 1;
    return in_chain ? 0 : 2;
}

bool BaseMaps::origin(const fs::path& file) const {
    const std::string name = search::unicode::lower(file.filename().string());
    for (const fs::path& base : files_)
        if (search::unicode::lower(base.filename().string()) == name) return !same_file(base, file);
    return true;
}

bool InstallMaps::has_same(const fs::path& file) const {
    return std::any_of(files_.begin(), files_.end(), [&](const fs::path& f) { return same_file(f, file); });
}

}  // namespace hub::mods
