#include "diag/init.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "build_info.hpp"
#include "diag/log.hpp"
#include "diag/log_file.hpp"
#include "diag/os.hpp"
#include "diag/panic.hpp"
#include "diag/run_clock.hpp"
#include "diag/secret.hpp"
#include "diag/signals.hpp"
#include "platform/folders.hpp"
#include "platform/read_file.hpp"
#include "text/utf8.hpp"

extern char** environ;

namespace diag {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> work_out_path() {
    // An empty MORVEK_LOG names no file: no log file, lines reach the
    // standard error only.
    if (const char* v = std::getenv("MORVEK_LOG")) {
        if (*v == '\0') return std::nullopt;
        return fs::path(v);
    }
    if (auto dir = ::platform::app_dir()) return *dir / "morvek.log";
    return std::nullopt;
}

fs::path sibling(const fs::path& log, const char* name) { return log.parent_path() / name; }

}  // namespace

void move_aside(const fs::path& from, const fs::path& to) {
    // Only a regular file: MORVEK_LOG=/dev/null must not move the device.
    std::error_code ec;
    if (fs::is_regular_file(fs::status(from, ec))) fs::rename(from, to, ec);
}

namespace {

// Points the standard output and error at the log file when the standard
// error is no terminal; true when both went. Only a regular file takes them:
// MORVEK_LOG=/dev/null or /dev/full must not swallow the standard error.
bool redirect(int fd) {
    if (::isatty(2)) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // (Callers may hold the log's lock: the copy is kept without it.)
    auto& original = detail::log_file().original_stderr;
    if (original.load() < 0) {
        const int copy = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        int none = -1;
        if (copy >= 0 && !original.compare_exchange_strong(none, copy)) ::close(copy);
    }
    if (::dup2(fd, 1) < 0) return false;
    return ::dup2(fd, 2) >= 0;
}

void store(int fd, bool in_log, const std::optional<fs::path>& path) {
    auto& file = detail::log_file();
    std::lock_guard guard(file.lock);
    if (file.fd >= 0) ::close(file.fd);
    file.fd = fd;
    file.stderr_in_log = in_log;
    file.path = path ? path->string() : std::string();
    set_signal_log(fd, in_log);
}

const char* processor() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__i386__)
    return "x86";
#else
    return "unknown";
#endif
}

const char* system_name() {
#if defined(__linux__)
    return "linux";
#elif defined(__APPLE__)
    return "ios";
#else
    return "unknown";
#endif
}

}  // namespace

std::optional<fs::path> log_path() {
    static std::mutex lock;
    static std::optional<std::optional<fs::path>> path;
    std::lock_guard guard(lock);
    if (!path) path = work_out_path();
    return *path;
}

fs::path previous_log_path(const fs::path& log) { return sibling(log, "morvek.previous.log"); }
fs::path play_log_path(const fs::path& log) { return sibling(log, "morvek-play.log"); }
fs::path previous_play_log_path(const fs::path& log) { return sibling(log, "morvek-play.previous.log"); }

base::Result<int, std::error_code> create_log_file(const fs::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // Appending keeps lines whole when another process adds to the file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return base::err(std::error_code(errno, std::generic_category()));
    return fd;
}

bool stderr_in_log() {
    auto& file = detail::log_file();
    std::lock_guard guard(file.lock);
    return file.stderr_in_log;
}

void init() {
    start_clock();
    detail::PLAY_ON.store(true);
    auto path = log_path();
    int fd = -1;
    bool in_log = false;
    if (path) {
        move_aside(*path, previous_log_path(*path));
        auto opened = create_log_file(*path);
        if (opened.ok()) {
            fd = opened.value();
            in_log = redirect(fd);
        } else {
            detail::report_log_failure(path->string(), opened.error().value());
        }
    } else if (const char* v = std::getenv("MORVEK_LOG"); !v) {
        // (An empty MORVEK_LOG asks for no file: nothing to say then.)
        const std::string m = "morvek: no folder for the log (HOME is not set?); log lines go to the standard error\n";
        (void)detail::write_all(2, m.data(), m.size());
    }
    store(fd, in_log, path);
    install_signal_handlers();
    install_panic_hook();
    summary(path);
    if (const char* test = std::getenv("MORVEK_CRASH_TEST")) {
        std::string_view t(test);
        if (t == "panic") panic("MORVEK_CRASH_TEST=panic");
        if (t == "crash") std::raise(SIGSEGV);
    }
}

void reopen_log() {
    auto path = log_path();
    if (!path) return;
    {
        auto& file = detail::log_file();
        std::lock_guard guard(file.lock);
        if (file.fd >= 0) return;
        auto opened = create_log_file(*path);
        if (!opened.ok()) return;
        file.fd = opened.value();
        file.stderr_in_log = redirect(file.fd);
    }
    summary(path);
}

void open_log_append() {
    start_clock();
    auto path = log_path();
    if (!path) return;
    std::error_code ec;
    if (path->has_parent_path()) fs::create_directories(path->parent_path(), ec);
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) store(fd, false, path);
}

void summary(const std::optional<fs::path>& path) {
    std::string s = "Morvek " MORVEK_VERSION " (" MORVEK_REV "), built by the Morvek developers, ";
    s += system_name();
    s += ' ';
    s += processor();
    if (auto os = os::os_version()) s += ", " + *os;
    s += "\nlog: " + (path ? path->string() : std::string("(none)"));
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    s += "\nprogram: " + (ec ? std::string("(unknown)") : shown(exe.string()));
    auto cwd = fs::current_path(ec);
    s += "\nworking folder: " + (ec ? std::string("(unknown)") : shown(cwd.string()));
    std::string cmdline = ::platform::read_file("/proc/self/cmdline").value_or("");
    std::vector<std::string> args;
    std::size_t pos = cmdline.find('\0');  // skip the program name
    while (pos != std::string::npos && pos + 1 < cmdline.size()) {
        std::size_t end = cmdline.find('\0', pos + 1);
        if (end == std::string::npos) end = cmdline.size();
        args.emplace_back(cmdline, pos + 1, end - pos - 1);
        pos = end < cmdline.size() ? end : std::string::npos;
    }
    s += "\narguments: " + shown_arguments(args);
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        if (entry.rfind("MORVEK_", 0) != 0) continue;
        auto eq = entry.find('=');
        std::string name = cut(text::lossy_utf8(entry.substr(0, eq)), 128);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
        s += "\n" + name;
        if (is_secret_name(name)) {
            s += VALUE_NOT_LOGGED;
        } else {
            s += "=" + shown(value);
        }
    }
    log(s);
}

}  // namespace diag
