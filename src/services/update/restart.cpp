#include "services/update/restart.hpp"

#include <spawn.h>
#include <sys/types.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/diag/log.hpp"
#include "core/platform/read_file.hpp"

extern char** environ;

namespace update {

namespace {

std::mutex LOCK;
bool ASKED = false;

std::vector<std::string> own_arguments() {
    std::string all = platform::read_file("/proc/self/cmdline").value_or("");
    std::vector<std::string> args;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find('\0', pos);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return args;
}

}  // namespace

void ask_restart() {
    std::lock_guard guard(LOCK);
    ASKED = true;
}

void restart() {
    {
        std::lock_guard guard(LOCK);
        if (!ASKED) return;
    }
    // The running file itself, never a name looked up on PATH.
    const char* self = "/proc/self/exe";
    std::error_code ec;
    std::string file = std::filesystem::read_symlink(self, ec).string();
    if (ec) file = self;
    auto args = own_arguments();
    if (args.empty()) args.push_back(file);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        diag::log("update: cannot start " + file + " again: " + std::strerror(rc));
        return;
    }
    diag::log("update: started " + file + " again");
}

}  // namespace update
