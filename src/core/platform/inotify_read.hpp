// Reads what an inotify descriptor holds, without waiting: each event with
// its name (empty for the watched folder itself).
#pragma once

#include <sys/inotify.h>

#include <functional>
#include <string_view>

namespace platform {

// False when the read failed (events may be lost); `each` returning false
// stops the reading.
bool read_inotify(int fd, const std::function<bool(const inotify_event&, std::string_view name)>& each);

}  // namespace platform
