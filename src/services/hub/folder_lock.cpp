#include "services/hub/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>

#include "core/diag/log.hpp"

namespace hub {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<std::mutex> mutex_for(const fs::path& hub) {
    static std::mutex table_lock;
    static std::map<fs::path, std::shared_ptr<std::mutex>> table;
    std::error_code ec;
    fs::path key = fs::weakly_canonical(hub, ec);
    if (ec) key = hub.lexically_normal();
    std::lock_guard g(table_lock);
    auto& m = table[key];
    if (!m) m = std::make_shared<std::mutex>();
    return m;
}

}  // namespace

FolderLock::FolderLock(const fs::path& hub) : mutex_(mutex_for(hub)), held_(*mutex_) {
    std::error_code ec;
    fs::create_directories(hub, ec);
    fd_ = ::open((hub / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        diag::log("hub: " + (hub / ".lock").string() + ": " +
                  std::error_code(errno, std::generic_category()).message() + "; other processes are not kept out");
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the advisory lock
}

}  // namespace hub
