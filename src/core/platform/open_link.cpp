#include "core/platform/open_link.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/thread.hpp"

extern char** environ;

namespace platform {

bool open_link(std::string_view target) {
    std::string arg(target);
    char name[] = "xdg-open";
    char* argv[] = {name, arg.data(), nullptr};
    pid_t pid = 0;
    if (const int rc = posix_spawnp(&pid, name, nullptr, nullptr, argv, environ); rc != 0) {
        diag::log("could not open " + diag::shown(target) + ": xdg-open: " + std::to_string(rc));
        return false;
    }
    // The opener is reaped by a thread of its own so the frame never waits.
    try {
        diag::spawn_uncounted("link-open", [pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without the thread the opener stays a zombie until the program ends.
    }
    return true;
}

}  // namespace platform
