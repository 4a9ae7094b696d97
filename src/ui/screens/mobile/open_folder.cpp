#include "ui/screens/mobile/open_folder.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <mutex>
#include <string>
#include <vector>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"

extern char** environ;

namespace ui::mobile {

namespace {

bool system_open(const std::filesystem::path& folder) {
    std::string program = "xdg-open", target = folder.string();
    std::vector<char*> argv{program.data(), target.data(), nullptr};
    pid_t pid = 0;
    if (const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0) {
        diag::log("folder: cannot start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    // The opener returns at once; its exit is collected so no zombie stays.
    try {
        diag::spawn_uncounted("folder-open", [pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        // The folder opens all the same; its opener stays a zombie until we end.
        diag::log(std::string("folder: the opener's exit cannot be collected: ") + e.what());
    }
    return true;
}

}  // namespace

bool open_folder(const std::filesystem::path& folder) {
    if (!folder.is_absolute()) {
        diag::log("folder: not opened, not an absolute path: " + folder.string());
        return false;
    }
    FolderOpener opener;
    {
        std::lock_guard lock(detail::FOLDER_OPENER_LOCK);
        opener = detail::FOLDER_OPENER;
    }
    const bool ok = opener ? opener(folder) : system_open(folder);
    diag::log(std::string("folder: ") + (ok ? "shown " : "could not show ") + folder.string());
    return ok;
}

}  // namespace ui::mobile
