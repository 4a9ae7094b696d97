#include "platform/change_watch.hpp"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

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

ChangeWatch::ChangeWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { blind_ = fd_.get() < 0; }

bool ChangeWatch::watch(const std::filesystem::path& folder) {
    if (blind_) return false;
    if (::inotify_add_watch(fd_.get(), folder.c_str(), EVENTS) < 0 || !local_file_system(folder)) {
        blind_ = true;
        return false;
    }
    return true;
}

bool ChangeWatch::changed() {
    if (blind_) return true;
    bool any = false;
    alignas(inotify_event) std::array<char, 4096> buf;
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buf.data(), buf.size());
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Empty (EAGAIN), or the watch itself broke: then trust it no more.
        if (n == 0 || errno != EAGAIN) blind_ = true;
        return any || blind_;
    }
}

}  // namespace platform
