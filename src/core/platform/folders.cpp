#include "core/platform/folders.hpp"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace fs = std::filesystem;

namespace {

// A HOME that names no folder counts as none: the program must not make a
// mistyped or removed home folder.
std::optional<fs::path> home() {
    const char* h = std::getenv("HOME");
    if (!h || !*h) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(h, ec)) return std::nullopt;
    return fs::path(h);
}

// 'a/b' and 'a//b' are the same path.
bool same_components(const fs::path& a, const fs::path& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

std::optional<fs::path> app_dir() {
    auto h = home();
    if (!h) return std::nullopt;
    return *h / "Documents" / "Morvek";
}

std::optional<fs::path> cache_dir() {
    auto h = home();
    if (!h) return std::nullopt;
    return *h / "Library" / "Caches" / "Morvek";
}

std::optional<fs::path> unpack_dir() {
    auto h = home();
    if (!h) return std::nullopt;
    return *h / "Documents" / "Quelmarch";
}

std::vector<fs::path> install_roots() {
    auto h = home();
    if (!h) return {};
    return {*h / "Documents" / "Quelmarch", *h / "Documents"};
}

std::vector<fs::path> archive_dirs() {
    std::vector<fs::path> kept;
    for (auto& p : install_roots()) {
        bool seen = std::any_of(kept.begin(), kept.end(), [&](const fs::path& k) { return same_components(k, p); });
        if (!seen) kept.push_back(p);
    }
    return kept;
}

std::string shown_path(const fs::path& path) {
    const std::optional<fs::path> h = home();
    if (!h || path.empty()) return path.string();
    const fs::path base = h->lexically_normal(), p = path.lexically_normal();
    auto [hb, pb] = std::mismatch(base.begin(), base.end(), p.begin(), p.end());
    // A trailing "/" of HOME reads as an empty last component.
    if (hb != base.end() && !(std::next(hb) == base.end() && hb->empty())) return path.string();
    fs::path rest;
    for (; pb != p.end(); ++pb) rest /= *pb;
    return rest.empty() ? std::string("~") : "~/" + rest.string();
}

void tidy_app_dir() {
    if (auto app = app_dir()) retire_old_cache(*app);
}

void retire_old_cache(const fs::path& app) {
    std::error_code ec;
    fs::remove_all(app / "cache" / "pictures", ec);
    // Only removes the folder when it is empty.
    fs::remove(app / "cache", ec);
}

}  // namespace platform
