#include "authoring/studio/workspace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "core/platform/fd.hpp"
#include "core/platform/read_file.hpp"
#include "authoring/studio/fd_write.hpp"
#include "authoring/studio/listing.hpp"
#include "core/text/utf8.hpp"

namespace studio {

namespace fs = std::filesystem;

namespace {

// The parts of an admitted package path, passing over empty and "." parts.
std::vector<std::string> parts_of(const fs::path& rel) {
    std::vector<std::string> parts;
    for (const fs::path& p : rel) {
        const std::string s = p.string();
        if (s.empty() || s == ".") continue;
        parts.push_back(s);
    }
    return parts;
}

std::string first_invalid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = text::utf8_size(bytes, i);
        if (n == 0) return "invalid UTF-8 at byte " + std::to_string(i);
        i += n;
    }
    return "invalid UTF-8";
}

}  // namespace

base::Result<Workspace, std::string> Workspace::open(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return base::err(folder.string() + " is not a folder");
    if (!fs::is_regular_file(folder / "package.toml", ec))
        return base::err(folder.string() + " has no package.toml: not a package folder");
    Workspace ws;
    ws.root = folder;
    // A save killed midway left its hidden temporary: gone before the
    // package is listed or written again.
    if (auto canon = ws.canon_root()) {
        platform::Fd top(::open(canon.value().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (top.get() >= 0) fd_write::tidy(top.get());
    }
    if (auto e = ws.refresh_entries()) return base::err(*e);
    return ws;
}

base::Result<fs::path, std::string> Workspace::canon_root() const {
    std::error_code ec;
    fs::path c = fs::canonical(root, ec);
    if (ec) return base::err("cannot read " + root.string() + ": " + ec.message());
    return c;
}

Error Workspace::refresh_entries() {
    auto canon = canon_root();
    if (!canon) return canon.error();
    std::vector<std::string> listed;
    std::vector<Unreadable> marked;
    if (auto e = list(canon.value(), canon.value(), "", 0, listed, marked)) return e;
    std::sort(listed.begin(), listed.end());
    entries = std::move(listed);
    unreadable = std::move(marked);
    return std::nullopt;
}

base::Result<std::string, std::string> Workspace::read_bytes(std::string_view path) const {
    auto rel = safe_rel(path);
    if (!rel) return base::err(rel.error());
    auto canon = canon_root();
    if (!canon) return base::err(canon.error());
    const std::string shown(path);
    std::error_code ec;
    const fs::path file = fs::canonical(root / rel.value(), ec);
    if (ec) return base::err("cannot read " + shown + ": " + ec.message());
    if (!is_inside(canon.value(), file) || !fs::is_regular_file(file, ec))
        return base::err(shown + " is not a file of the package");
    // Opened without following a last link: the file was resolved above.
    auto bytes = platform::read_file(file);
    if (!bytes) return base::err("cannot read " + shown + ": " + bytes.error().code.message());
    return std::move(bytes).value();
}

base::Result<std::string, std::string> Workspace::read_text(std::string_view path) const {
    if (!is_text(path)) return base::err(std::string(path) + " is not a text file");
    auto bytes = read_bytes(path);
    if (!bytes) return bytes;
    if (!text::is_utf8(bytes.value()))
        return base::err("cannot read " + std::string(path) + ": " + first_invalid_utf8(bytes.value()));
    return bytes;
}

std::optional<std::size_t> Workspace::doc_index(std::string_view path) const {
    for (std::size_t i = 0; i < docs.size(); ++i)
        if (docs[i].path == path) return i;
    return std::nullopt;
}

base::Result<std::string, std::string> Workspace::text_of(std::string_view path) const {
    if (auto i = doc_index(path)) return docs[*i].text;
    return read_text(path);
}

base::Result<std::size_t, std::string> Workspace::open_doc(std::string_view path) {
    if (auto i = doc_index(path)) return *i;
    auto text = read_text(path);
    if (!text) return base::err(text.error());
    docs.push_back(Doc{std::string(path), text.value(), text.value()});
    return docs.size() - 1;
}

bool Workspace::any_dirty() const {
    return std::any_of(docs.begin(), docs.end(), [](const Doc& d) { return d.is_dirty(); }) ||
           std::any_of(terrains.begin(), terrains.end(), [](const paint::TerrainDoc& t) { return t.painted(); });
}

Error Workspace::write_package_file(std::string_view path, std::string_view bytes) {
    auto rel = safe_rel(path);
    if (!rel) return rel.error();
    const std::string shown(path);
    const auto cannot = [&](const std::string& why) { return "cannot save " + shown + ": " + why; };
    const fs::path target = root / rel.value();
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(target, ec);
    const bool exists = fs::exists(st);
    if (ec && st.type() != fs::file_type::not_found) return cannot(ec.message());
    if (exists && !fs::is_regular_file(st)) return cannot("not a regular file of the package");
    auto canon = canon_root();
    if (!canon) return canon.error();
    std::vector<std::string> parts = parts_of(rel.value());
    if (parts.empty()) return cannot("no folder");
    const std::string name = parts.back();
    parts.pop_back();
    if (!exists) {
        fs::path up = target.parent_path();
        while (!up.empty() && !fs::exists(fs::symlink_status(up, ec))) up = up.parent_path();
        if (up.empty()) return cannot("no folder");
        const fs::path real = fs::canonical(up, ec);
        if (ec) return cannot(ec.message());
        if (!is_inside(canon.value(), real)) return cannot("outside the package folder");
    } else {
        const fs::path folder = fs::canonical(target.parent_path(), ec);
        if (ec) return cannot(ec.message());
        if (!is_inside(canon.value(), folder)) return cannot("outside the package folder");
    }
    if (write_hook) write_hook();
    // The write, and the folders a new file needs, walk from the package
    // folder by descriptor and follow no link, so nothing swapped in after
    // the checks leads them outside.
    platform::Fd top(::open(canon.value().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.get() < 0) return cannot(fd_write::os_text(errno));
    auto dir = fd_write::open_folder(top.get(), parts, !exists);
    if (!dir) return cannot(dir.error());
    auto found = fd_write::look(dir.value().get(), name);
    if (!found) return cannot(found.error());
    if (found.value() == fd_write::Found::Other) return cannot("not a regular file of the package");
    if (auto w = fd_write::replace_in(dir.value().get(), name, bytes); !w) return cannot(w.error());
    return std::nullopt;
}

Error Workspace::create_text_file(std::string_view path, std::string text, std::string label) {
    const std::string shown(path);
    std::error_code ec;
    if (fs::exists(root / fs::path(shown), ec)) return shown + " already exists";
    const auto open = doc_index(path);
    if (open && (!docs[*open].text.empty() || !docs[*open].saved.empty())) return shown + " already exists";
    if (auto rel = safe_rel(path); !rel) return rel.error();
    end_text_edit();
    std::string before;
    if (open) {
        before = docs[*open].text;
        docs[*open].text = text;
    } else {
        docs.push_back(Doc{shown, text, ""});
    }
    record(history::Step::text(shown, std::move(before), std::move(text), std::move(label)));
    return std::nullopt;
}

Error Workspace::save(std::size_t index) {
    if (index >= docs.size()) return "no open document " + std::to_string(index);
    Doc& doc = docs[index];
    if (std::find(unanswered.begin(), unanswered.end(), doc.path) != unanswered.end())
        return "cannot save " + doc.path + ": it changed on disk, and the change is not answered yet";
    if (auto e = write_package_file(doc.path, doc.text)) return e;
    doc.saved = doc.text;
    return std::nullopt;
}

Error Workspace::save_all() {
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < docs.size(); ++i)
        if (docs[i].is_dirty())
            if (auto e = save(i)) errors.push_back(*e);
    for (std::size_t i = 0; i < terrains.size(); ++i)
        if (auto e = save_terrain(i)) errors.push_back(*e);
    if (errors.empty()) return std::nullopt;
    std::string joined;
    for (const std::string& e : errors) joined += (joined.empty() ? "" : "; ") + e;
    return joined;
}

}  // namespace studio
