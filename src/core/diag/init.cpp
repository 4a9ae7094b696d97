#include "core/diag/init.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "build_info.hpp"
#include "program_version.hpp"
#include "core/diag/log.hpp"
#include "core/diag/log_file.hpp"
#include "core/diag/os.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/run_clock.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/signals.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/text/utf8.hpp"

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

fs::path previous_log_path(const fs::path& log) { return sibling(log, "morvek.previous.log"); }

}  // namespace

std::error_code move_aside(const fs::path& from, const fs::path& to) {
    // Only a regular file: MORVEK_LOG=/dev/null must not move the device.
    std::error_code ec;
    if (fs::is_regular_file(fs::status(from, ec))) fs::rename(from, to, ec);
    else ec.clear();
    return ec;
}

namespace {

// Keeps a copy of a standard stream as the program found it, once, so what
// the program prints for its user still reaches them.
void keep_original(std::atomic<int>& kept, int fd) {
    if (kept.load() >= 0) return;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int none = -1;
    if (copy >= 0 && !kept.compare_exchange_strong(none, copy)) ::close(copy);
}

// Points the standard output and then the standard error at the log file
// when the standard error is no terminal; true when both went.
bool redirect(int fd) {
    if (::isatty(2)) return false;
    // (Callers may hold the log's lock: the copies are kept without it.)
    auto& file = detail::log_file();
    keep_original(file.original_stdout, 1);
    keep_original(file.original_stderr, 2);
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

// Moves the previous run's log aside; when its name is taken by something
// that cannot be replaced (a folder), under another name. Gives the line
// that says so, or nothing.
std::string keep_previous_log(const fs::path& log) {
    const fs::path previous = previous_log_path(log);
    const std::error_code ec = move_aside(log, previous);
    if (!ec) return {};
    std::string line = "log: the previous run's log cannot be kept as " + shown(previous.string()) + " (" +
                       ec.message() + "); ";
    const fs::path other = sibling(log, "morvek.previous-1.log");
    if (const std::error_code again = move_aside(log, other); !again)
        return line + "it is kept as " + shown(other.string()) + " instead";
    return line + "it is replaced by this run's";
}

}  // namespace

std::optional<fs::path> log_path() {
    static std::mutex lock;
    static std::optional<std::optional<fs::path>> path;
    std::lock_guard guard(lock);
    if (!path) path = work_out_path();
    return *path;
}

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

void finish_output() {
    std::fflush(stdout);
    std::fflush(stderr);
}

namespace {
// Set by init: only a run that tried to open its log at start opens it later.
std::atomic<bool> STARTED{false};
}  // namespace

void init() {
    start_clock();
    STARTED.store(true);
    detail::PLAY_ON.store(true);
    auto path = log_path();
    int fd = -1;
    bool in_log = false;
    std::string kept;
    if (path) {
        kept = keep_previous_log(*path);
        auto opened = create_log_file(*path);
        if (opened.ok()) {
            fd = opened.value();
            in_log = redirect(fd);
        } else {
            detail::report_log_failure(path->string(), opened.error().value());
        }
    } else if (const char* v = std::getenv("MORVEK_LOG"); !v) {
        // (An empty MORVEK_LOG asks for no file: nothing to say then.)
        const char* home = std::getenv("HOME");
        const std::string why = home ? "HOME " + shown(home) + " is not a folder" : std::string("HOME is not set");
        const std::string m = "morvek: no folder for the log (" + why + "); log lines go to the standard error\n";
        (void)detail::write_all(2, m.data(), m.size());
    }
    store(fd, in_log, path);
    install_signal_handlers();
    install_panic_hook();
    summary(path);
    if (!kept.empty()) log(kept);
    if (const char* test = std::getenv("MORVEK_CRASH_TEST")) {
        std::string_view t(test);
        if (t == "panic") panic("MORVEK_CRASH_TEST=panic");
        if (t == "crash") std::raise(SIGSEGV);
    }
}

void reopen_log() {
    if (!STARTED.load()) return;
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

namespace {

void append_to_log(bool file_only) {
    start_clock();
    auto path = log_path();
    if (!path) return;
    std::error_code ec;
    if (path->has_parent_path()) fs::create_directories(path->parent_path(), ec);
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) store(fd, file_only, path);
}

}  // namespace

void open_log_append() { append_to_log(false); }

void open_log_for_tool() { append_to_log(true); }

void summary(const std::optional<fs::path>& path) {
    std::string s = "Morvek " MORVEK_RELEASE " (" MORVEK_REV "), built by the Morvek developers, ";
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
        const std::string name = text::lossy_utf8(entry.substr(0, eq));
        std::string_view value = eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
        s += "\n" + shown_variable(name, value);
    }
    log(s);
}

}  // namespace diag
