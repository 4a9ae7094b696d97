#include "authoring/studio/guarded.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "core/platform/fd.hpp"
#include "core/platform/read_file.hpp"
#include "authoring/studio/fd_write.hpp"
#include "authoring/studio/listing.hpp"

namespace studio::guarded {

namespace fs = std::filesystem;

base::Result<std::vector<std::string>, std::string> parts_of(std::string_view path) {
    const auto refuse = [&] { return base::err(quoted(path) + " is not a path under .editor/"); };
    if (path.empty() || path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return refuse();
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const auto slash = path.find('/', at);
        const std::string_view part = path.substr(at, slash == std::string_view::npos ? path.npos : slash - at);
        if (part.empty() || part == "." || part == "..") return refuse();
        parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return parts;
}

base::Result<std::pair<fs::path, fs::path>, std::string> canonical(const fs::path& root) {
    std::error_code ec;
    fs::path c = fs::canonical(root, ec);
    if (ec) return base::err("cannot read " + root.string() + ": " + ec.message());
    return std::pair{c, c / ".editor"};
}

base::Result<bool, std::string> real_dir(const fs::path& folder, bool create) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(folder, ec);
    if (st.type() == fs::file_type::not_found) {
        if (!create) return false;
        if (::mkdir(folder.c_str(), 0777) != 0)
            return base::err("cannot make " + folder.string() + ": " + fd_write::os_text(errno));
        return true;
    }
    if (ec) return base::err("cannot read " + folder.string() + ": " + ec.message());
    if (fs::is_symlink(st)) return base::err(folder.string() + " is a link: nothing is written or read through it");
    if (!fs::is_directory(st)) return base::err(folder.string() + " is not a folder");
    return true;
}

bool real_folder(const fs::path& root, std::string_view path) {
    auto parts = parts_of(path);
    if (!parts) return false;
    fs::path at = root / ".editor";
    auto here = real_dir(at, false);
    if (!here || !here.value()) return false;
    for (const std::string& p : parts.value()) {
        at /= p;
        auto d = real_dir(at, false);
        if (!d || !d.value()) return false;
    }
    return true;
}

std::optional<std::string> read(const fs::path& root, std::string_view path) {
    auto parts = parts_of(path);
    if (!parts) return std::nullopt;
    auto canon = guarded::canonical(root);
    if (!canon) return std::nullopt;
    fs::path at = root / ".editor";
    auto here = real_dir(at, false);
    if (!here || !here.value()) return std::nullopt;
    for (std::size_t i = 0; i + 1 < parts.value().size(); ++i) {
        at /= parts.value()[i];
        auto d = real_dir(at, false);
        if (!d || !d.value()) return std::nullopt;
    }
    at /= parts.value().back();
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(at, ec))) return std::nullopt;
    const fs::path real = fs::canonical(at, ec);
    if (ec || !is_inside(canon.value().second, real)) return std::nullopt;
    auto bytes = platform::read_file(at);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

namespace {

// A checked place to write: the folder opened by descriptor and the name in it.
struct Place {
    platform::Fd dir;
    std::string name;
    fs::path target;
    std::string temp;  // once written
};

base::Result<Place, std::string> place_of(const fs::path& root, std::string_view path) {
    auto parts = parts_of(path);
    if (!parts) return base::err(parts.error());
    auto canon = guarded::canonical(root);
    if (!canon) return base::err(canon.error());
    fs::path folder = root / ".editor";
    if (auto d = real_dir(folder, true); !d) return base::err(d.error());
    for (std::size_t i = 0; i + 1 < parts.value().size(); ++i) {
        folder /= parts.value()[i];
        if (auto d = real_dir(folder, true); !d) return base::err(d.error());
    }
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return base::err("cannot read " + folder.string() + ": " + ec.message());
    if (!is_inside(canon.value().second, real))
        return base::err(folder.string() + " is outside the package's .editor folder");
    const std::string& name = parts.value().back();
    const fs::path target = folder / name;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (st.type() != fs::file_type::not_found) {
        if (ec) return base::err("cannot read " + target.string() + ": " + ec.message());
        if (!fs::is_regular_file(st))
            return base::err(target.string() + " is not a regular file: nothing is written over it");
    }
    // The write walks the checked folders again by descriptor, following no
    // link, so a folder swapped for a link meanwhile is refused.
    platform::Fd top(::open(canon.value().first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.get() < 0) return base::err("cannot write " + target.string() + ": " + fd_write::os_text(errno));
    std::vector<std::string> walk{".editor"};
    walk.insert(walk.end(), parts.value().begin(), parts.value().end() - 1);
    auto dir = fd_write::open_folder(top.get(), walk, false);
    if (!dir) return base::err("cannot write " + target.string() + ": " + dir.error());
    return Place{std::move(dir).value(), name, target, {}};
}

}  // namespace

std::optional<std::pair<std::size_t, std::string>> write_all(
    const fs::path& root, const std::vector<std::pair<std::string_view, std::string_view>>& files) {
    std::vector<Place> written;
    const auto drop = [&] {
        for (const Place& p : written) ::unlinkat(p.dir.get(), p.temp.c_str(), 0);
    };
    for (const auto& [path, bytes] : files) {
        const std::size_t at = written.size();
        auto place = place_of(root, path);
        if (!place) {
            drop();
            return std::pair{at, place.error()};
        }
        if (const auto& hook = WRITE_HOOK.slot())
            if (auto refused = hook(path)) {
                drop();
                return std::pair{at, "cannot write " + place.value().target.string() + ": " + *refused};
            }
        auto temp = fd_write::write_temp(place.value().dir.get(), place.value().name, bytes);
        if (!temp) {
            drop();
            return std::pair{at, "cannot write " + place.value().target.string() + ": " + temp.error()};
        }
        place.value().temp = std::move(temp).value();
        written.push_back(std::move(place).value());
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Place& p = written[i];
        if (auto r = fd_write::rename_temp(p.dir.get(), p.temp, p.name); !r) {
            for (std::size_t j = i + 1; j < written.size(); ++j)
                ::unlinkat(written[j].dir.get(), written[j].temp.c_str(), 0);
            return std::pair{i, "cannot write " + p.target.string() + ": " + r.error()};
        }
    }
    return std::nullopt;
}

}  // namespace studio::guarded
