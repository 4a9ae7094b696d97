#include "formats/qm/install/overlay.hpp"

#include <mutex>
#include <set>
#include <utility>

#include "core/text/ascii.hpp"
#include "core/text/file_name.hpp"

namespace qm::install {

namespace fs = std::filesystem;

namespace {

std::mutex OVERLAYS_LOCK;
std::vector<std::pair<fs::path, fs::path>> OVERLAYS;

// The rest of p below prefix when prefix is a leading part of p by whole
// components.
std::optional<fs::path> below(const fs::path& prefix, const fs::path& p) {
    auto a = prefix.begin();
    auto b = p.begin();
    for (; a != prefix.end(); ++a, ++b) {
        if (b == p.end() || *a != *b) return std::nullopt;
    }
    fs::path rest;
    for (; b != p.end(); ++b) rest /= *b;
    return rest;
}

}  // namespace

void set_overlay(const fs::path& overlay, const fs::path& base) {
    std::lock_guard lock(OVERLAYS_LOCK);
    std::erase_if(OVERLAYS, [&](const auto& pair) { return pair.first == overlay; });
    OVERLAYS.emplace_back(overlay, base);
}

std::optional<fs::path> overlay_fallback(const fs::path& p) {
    std::lock_guard lock(OVERLAYS_LOCK);
    for (const auto& [overlay, base] : OVERLAYS) {
        if (auto rest = below(overlay, p)) return rest->empty() ? base : base / *rest;
    }
    return std::nullopt;
}

namespace {

// Lists the folder; opened tells a folder that cannot be opened from an entry
// that cannot be read.
std::error_code list_into(const fs::path& folder, std::vector<DirEntry>& out, bool& opened) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    opened = !ec;
    if (ec) return ec;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return ec;
        out.push_back({::text::name_text(it->path()), it->path()});
    }
    return ec;
}

}  // namespace

QmResult<std::vector<DirEntry>> read_dir_overlaid(const fs::path& folder) {
    auto fallback = overlay_fallback(folder);
    std::vector<DirEntry> out;
    bool opened = false;
    if (auto ec = list_into(folder, out, opened)) {
        if (opened || !fallback) return base::err(QmError::Io{.path = folder, .code = ec});
        out.clear();
    }
    if (!fallback) return out;
    std::set<std::string> seen;
    for (const auto& e : out) seen.insert(::text::ascii::lower(e.name));
    auto under = read_dir_overlaid(*fallback);
    if (under) {
        for (auto& e : under.value()) {
            if (seen.insert(::text::ascii::lower(e.name)).second) out.push_back(std::move(e));
        }
    }
    return out;
}

}  // namespace qm::install
