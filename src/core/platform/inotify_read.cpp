#include "core/platform/inotify_read.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform {

bool read_inotify(int fd, const std::function<bool(const inotify_event&, std::string_view name)>& each) {
    alignas(inotify_event) std::array<char, 16384> buf;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event e;
            std::memcpy(&e, buf.data() + at, sizeof e);
            const char* name = buf.data() + at + sizeof(inotify_event);
            at += ssize_t(sizeof(inotify_event) + e.len);
            if (!each(e, std::string_view(name, e.len > 0 ? ::strnlen(name, e.len) : 0))) return true;
        }
    }
}

}  // namespace platform
