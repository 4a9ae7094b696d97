#include "core/platform/change_watch.hpp"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/platform/inotify_read.hpp"

namespace platform {

namespace {

constexpr uint32_t EVENTS = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                            IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose every change passes through this machine's kernel.
bool local_file_system(const std::filesystem::path& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    switch (uint64_t(fs.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0x01021994:  // tmpfs
        case 0xF2F52010:  // f2fs
        case 0x2FC12FC1:  // zfs
        case 0x794C7630:  // overlay
        case 0x3153464A:  // jfs
        case 0x52654973:  // reiserfs
            return true;
        default: return false;
    }
}

}  // namespace

ChangeWatch::ChangeWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { lost_ = fd_.get() < 0; }

bool ChangeWatch::watched(const std::filesystem::path& folder) const { return by_path_.contains(folder.native()); }

bool ChangeWatch::watch(const std::filesystem::path& folder) {
    if (lost_) return false;
    if (watched(folder)) return true;
    const int wd = ::inotify_add_watch(fd_.get(), folder.c_str(), EVENTS);
    // Not there (any more): its parent's watch tells when one comes.
    if (wd < 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
    if (wd < 0 || !(local_.contains(wd) || local_file_system(folder))) {
        lost_ = true;
        return false;
    }
    local_.insert(wd);
    // The same folder under another name (a link): the newer name counts.
    if (const auto old = folders_.find(wd); old != folders_.end()) by_path_.erase(old->second.native());
    folders_[wd] = folder;
    by_path_[folder.native()] = wd;
    return true;
}

std::optional<std::vector<std::filesystem::path>> ChangeWatch::changes() {
    std::vector<std::filesystem::path> out;
    if (!lost_ && !read_inotify(fd_.get(), [&](const inotify_event& e, std::string_view name) {
            if (e.mask & (IN_Q_OVERFLOW | IN_UNMOUNT)) {
                lost_ = true;
                return false;
            }
            const auto f = folders_.find(e.wd);
            if (f == folders_.end()) return true;
            out.push_back(name.empty() ? f->second : f->second / std::string(name));
            // A folder moved elsewhere is no longer the one at its name: the
            // watch ends, and a folder that comes to that name is watched anew.
            if (e.mask & IN_MOVE_SELF) ::inotify_rm_watch(fd_.get(), e.wd);
            if (e.mask & (IN_IGNORED | IN_MOVE_SELF)) {
                if (const auto p = by_path_.find(f->second.native()); p != by_path_.end() && p->second == e.wd)
                    by_path_.erase(p);
                folders_.erase(f);
            }
            return true;
        }))
        lost_ = true;
    if (lost_) return std::nullopt;
    return out;
}

}  // namespace platform
