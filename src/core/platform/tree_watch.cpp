#include "core/platform/tree_watch.hpp"

#include <cerrno>
#include <cstring>

#include "core/platform/inotify_read.hpp"

namespace platform {

namespace {

constexpr uint32_t CHANGES = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

base::Result<TreeWatch, std::string> TreeWatch::start(const std::filesystem::path& root) {
    TreeWatch w;
    w.fd_ = Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (w.fd_.get() < 0) return base::err(std::string("cannot watch for changes: ") + std::strerror(errno));
    const int wd = ::inotify_add_watch(w.fd_.get(), root.c_str(), CHANGES);
    if (wd < 0) return base::err("cannot watch " + root.string() + ": " + std::strerror(errno));
    w.folders_[wd] = root;
    w.canonical_.insert(root.native());
    w.canonical_of_[wd] = root.native();
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(root, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec)) w.add_tree(it->path(), nullptr);
    return w;
}

void TreeWatch::add_tree(const std::filesystem::path& folder, std::vector<std::filesystem::path>* found) {
    std::error_code ec;
    const std::filesystem::path canon = std::filesystem::canonical(folder, ec);
    if (ec || !canonical_.insert(canon.native()).second) return;
    const int wd = ::inotify_add_watch(fd_.get(), folder.c_str(), CHANGES);
    if (wd < 0) {
        canonical_.erase(canon.native());
        return;
    }
    folders_.emplace(wd, folder);
    canonical_of_[wd] = canon.native();
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec)) add_tree(it->path(), found);
        else if (found) found->push_back(it->path());
    }
}

TreeWatch::Drained TreeWatch::drain() {
    Drained out;
    const bool read = read_inotify(fd_.get(), [&](const inotify_event& e, std::string_view name) {
        if (e.mask & IN_Q_OVERFLOW) {
            out.lost = true;
            return true;
        }
        const auto f = folders_.find(e.wd);
        if (f == folders_.end()) return true;
        if (e.mask & IN_IGNORED) {
            canonical_.erase(canonical_of_[e.wd]);
            canonical_of_.erase(e.wd);
            folders_.erase(f);
            return true;
        }
        const std::filesystem::path path = name.empty() ? f->second : f->second / std::string(name);
        out.paths.push_back(path);
        // A folder moved away is no longer the one at its name: its watch
        // ends, and one that comes to the name is watched anew.
        if (e.mask & IN_MOVE_SELF) ::inotify_rm_watch(fd_.get(), e.wd);
        // A folder that came: watched from now on, with what it already holds.
        if ((e.mask & IN_ISDIR) && (e.mask & (IN_CREATE | IN_MOVED_TO))) add_tree(path, &out.paths);
        return true;
    });
    out.lost = out.lost || !read;
    return out;
}

}  // namespace platform
