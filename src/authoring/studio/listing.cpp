#include "authoring/studio/listing.hpp"

#include <system_error>

#include "core/diag/secret.hpp"
#include "packages/pack/files/files.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace studio {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t DEEPEST = 32;

}  // namespace

bool is_inside(const fs::path& outer, const fs::path& inner) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // the empty part after a trailing slash
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

namespace {

// The folder's entries; false when the folder itself cannot be read.
bool walk(const fs::path& canonical_root, const fs::path& folder, const std::string& prefix, std::uint32_t depth,
          std::vector<std::string>& out, std::vector<Unreadable>& unreadable, std::error_code& ec) {
    if (depth > DEEPEST) return true;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            // The folder's further entries cannot be reached: it is marked.
            unreadable.push_back({prefix, ec.message()});
            break;
        }
        const fs::path& p = it->path();
        const std::string name = text::lossy_utf8(p.filename().native());
        if (name.empty() || name[0] == '.') continue;
        const std::string rel = prefix + name;
        std::error_code look;
        const fs::file_status st = fs::symlink_status(p, look);
        if (look) {
            unreadable.push_back({rel, look.message()});
            continue;
        }
        if (fs::is_directory(st)) {
            std::error_code sub;
            if (!walk(canonical_root, p, rel + "/", depth + 1, out, unreadable, sub))
                unreadable.push_back({rel + "/", sub.message()});
        } else if (fs::is_symlink(st)) {
            std::error_code c;
            const fs::path target = fs::canonical(p, c);
            if (c || !is_inside(canonical_root, target) || !fs::is_regular_file(target, c)) continue;
            out.push_back(rel);
        } else if (fs::is_regular_file(st)) {
            out.push_back(rel);
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> list(const fs::path& canonical_root, const fs::path& folder, const std::string& prefix,
                                std::uint32_t depth, std::vector<std::string>& out,
                                std::vector<Unreadable>& unreadable) {
    std::error_code ec;
    if (!walk(canonical_root, folder, prefix, depth, out, unreadable, ec))
        return "cannot read " + folder.string() + ": " + ec.message();
    return std::nullopt;
}

bool is_text(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view ext = path.substr(dot + 1);
    for (const char* known : {"toml", "txt", "md", "lua"})
        if (text::ascii::iequals(ext, known)) return true;
    return false;
}

std::string quoted(std::string_view text) { return diag::escaped(text); }

base::Result<fs::path, std::string> safe_rel(std::string_view path) {
    const auto refuse = [&] { return base::err("not a package path: " + quoted(path)); };
    if (path.empty() || path.find('\\') != std::string_view::npos) return refuse();
    if (pack::files::refused_path(path)) return refuse();
    if (path.front() == '/') return refuse();
    std::size_t at = 0;
    bool first = true;
    while (at <= path.size()) {
        const auto slash = path.find('/', at);
        const std::string_view part = path.substr(at, slash == std::string_view::npos ? path.npos : slash - at);
        if (part == ".." || (first && part == ".")) return refuse();
        if (part.find('\0') != std::string_view::npos) return refuse();
        first = false;
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return fs::path(std::string(path));
}

}  // namespace studio
