#include "editor/files.hpp"

#include <string_view>
#include <system_error>

#include "platform/write_file.hpp"

namespace editor::files {

namespace fs = std::filesystem;

namespace {
bool prefix(const fs::path& folder, const fs::path& path) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}
}  // namespace

bool is_inside(const fs::path& path, const fs::path& folder) {
    std::error_code a, b;
    const auto cp = fs::canonical(path, a);
    const auto cf = fs::canonical(folder, b);
    if (!a && !b) return prefix(cf, cp);
    return prefix(folder, path);
}

base::Status<platform::FileError> write_atomically(const fs::path& path, std::span<const uint8_t> bytes) {
    fs::path parent = path.parent_path();
    if (parent.empty()) parent = ".";
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return base::err(platform::path_error(parent, ec));
    return platform::replace_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace editor::files
