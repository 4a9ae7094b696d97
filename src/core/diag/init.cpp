#include "core/diag/init.hpp"

#include <fcntl.h>
#include <sys/stat.h>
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
#include "core/diag/thread.hpp"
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

// Reads what the process writes to its standard output and error (other
// libraries' messages above all) and logs it line by line, stamped like
// every other line.
void pump_lines(int fd) {
    std::string pending;
    char buf[4096];
    auto one = [](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        log("stderr: " + text::lossy_utf8(line));
    };
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t from = 0;
        for (size_t nl; (nl = pending.find('\n', from)) != std::string::npos; from = nl + 1)
            one(std::string_view(pending).substr(from, nl - from));
        pending.erase(0, from);
    }
    if (!pending.empty()) one(pending);
    ::close(fd);
    detail::log_file().pump_done.store(true);
}

// Points the standard output and error into the log when the standard error
// is no terminal, through a pipe whose lines the "stderr-log" thread logs;
// true when both went. Only a regular file takes them: MORVEK_LOG=/dev/null
// or /dev/full must not swallow the standard error.
bool redirect(int fd) {
    if (::isatty(2)) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // (Callers may hold the log's lock: the copy is kept without it.)
    auto& file = detail::log_file();
    auto& original = file.original_stderr;
    if (original.load() < 0) {
        const int copy = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        int none = -1;
        if (copy >= 0 && !original.compare_exchange_strong(none, copy)) ::close(copy);
    }
    if (file.pumping.load()) return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        // Without a pipe the lines go in unstamped.
        if (::dup2(fd, 1) < 0) return false;
        return ::dup2(fd, 2) >= 0;
    }
    const bool both = ::dup2(ends[1], 1) >= 0 && ::dup2(ends[1], 2) >= 0;
    ::close(ends[1]);
    file.pumping.store(true);
    file.pump_done.store(false);
    file.pump_read = ends[0];
    return both;
}

// Starts the thread once the log file is stored: before, its lines would
// go to the standard error, which is the pipe it reads.
void start_pump() {
    auto& file = detail::log_file();
    const int read = std::exchange(file.pump_read, -1);
    if (read < 0) return;
    spawn_uncounted("stderr-log", [read] { pump_lines(read); }).detach();
    // A run that returns from main (a panic's code) logs what it wrote
    // before the process ends; stdio's own last flush then goes straight in.
    std::atexit(finish_output);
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
    auto& file = detail::log_file();
    if (!file.pumping.load()) return;
    int fd;
    {
        std::lock_guard guard(file.lock);
        fd = file.fd;
    }
    // The pipe's last write ends close, so the thread reads all and stops.
    if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) return;
    for (int i = 0; i < 50 && !file.pump_done.load(); ++i) ::usleep(2000);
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
    start_pump();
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
    start_pump();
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
