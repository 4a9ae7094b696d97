#include "core/diag/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/diag/init.hpp"
#include "core/diag/log_file.hpp"
#include "core/diag/say.hpp"
#include "core/diag/run_clock.hpp"
#include "core/diag/withheld.hpp"
#include "core/diag/signals.hpp"
#include "core/platform/write_file.hpp"

namespace diag {

namespace detail {

LogFile& log_file() {
    static LogFile file;
    return file;
}

std::atomic<bool> PLAY_ON{false};

bool write_all(int fd, const char* data, std::size_t size) {
    auto written = platform::write_all(fd, std::string_view(data, size), {});
    if (written.ok()) return true;
    errno = written.error().code.value() ? written.error().code.value() : EIO;
    return false;
}

void restore_streams(LogFile& file) {
    if (!file.stderr_in_log) return;
    const int out = file.original_stdout.load(), err = file.original_stderr.load();
    const int null = out < 0 || err < 0 ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    if (const int to = out >= 0 ? out : null; to >= 0) (void)::dup2(to, 1);
    if (const int to = err >= 0 ? err : null; to >= 0) (void)::dup2(to, 2);
    if (null >= 0) ::close(null);
}

void report_log_failure(const std::string& path, int error) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    std::string m = "morvek: the log " + path + " cannot be written (" + std::strerror(error) +
                    "); going on, log lines go to the standard error\n";
    (void)write_all(2, m.data(), m.size());
}

}  // namespace detail

namespace {

// The play log's descriptor, opened at its first line.
struct PlayFile {
    std::mutex lock;
    int fd = -1;
};

PlayFile& play_file() {
    static PlayFile file;
    return file;
}

// Calls each(line) for the lines of a text: split at line feeds, a carriage
// return before one dropped, no line after a final line feed.
template <class Each>
void for_lines(std::string_view text, Each each) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(pos, end - pos);
        if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(line);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
}

std::string stamp(const char* format, double seconds) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, format, seconds);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Each line of the text after the prefix, ended by a line feed.
std::string prefixed_lines(std::string_view prefix, std::string_view text) {
    std::string out;
    out.reserve(text.size() + prefix.size() + 2);
    for_lines(text, [&](std::string_view line) {
        out += prefix;
        out += line;
        out += '\n';
    });
    return out;
}

}  // namespace

std::string format_log_lines(double seconds, std::string_view text) {
    return prefixed_lines(stamp("[%8.3f] ", seconds), text);
}

std::string format_play_lines(double seconds, std::string_view when, std::string_view text) {
    std::string prefix = stamp("[%8.1f] ", seconds);
    prefix += when;
    prefix += " | ";
    return prefixed_lines(prefix, text);
}

void log(std::string_view text) { log_at(seconds_since_start(), text); }

void log_at(double seconds, std::string_view text) {
    std::string buf = format_log_lines(seconds, without_withheld(text));
    if (buf.empty()) return;
    auto& file = detail::log_file();
    std::lock_guard guard(file.lock);
    if (file.fd >= 0 && !detail::write_all(file.fd, buf.data(), buf.size())) {
        // A full disk or a device such as /dev/full: say so once and go on
        // with the standard error alone.
        const int error = errno;
        ::close(file.fd);
        file.fd = -1;
        detail::restore_streams(file);
        file.stderr_in_log = false;
        set_signal_log(-1, false);
        detail::report_log_failure(file.path, error);
    }
    if (!file.stderr_in_log) (void)detail::write_all(2, buf.data(), buf.size());
}

void step(std::string_view text) {
    std::string s = "-- ";
    s += text;
    log(s);
}

namespace {

// The standard output (1) or error (2) the program began with: its kept
// copy while the streams point into the log. (A tool's log keeps none: its
// streams were never moved.)
int where_started(int stream) {
    auto& file = detail::log_file();
    std::lock_guard guard(file.lock);
    const int kept = (stream == 1 ? file.original_stdout : file.original_stderr).load();
    return file.stderr_in_log && kept >= 0 ? kept : stream;
}

void print_to(int stream, std::string_view text) {
    (void)detail::write_all(where_started(stream), text.data(), text.size());
}

void say_with(std::string_view prefix, std::string_view text) {
    log(text);
    {
        auto& file = detail::log_file();
        std::lock_guard guard(file.lock);
        // Without a log file the line above went to the standard error already.
        if (file.fd < 0) return;
    }
    print_err(std::string(prefix) + std::string(text) + "\n");
}

}  // namespace

void print_out(std::string_view text) { print_to(1, text); }

void print_err(std::string_view text) { print_to(2, text); }

void say(std::string_view text) { say_with("morvek: ", text); }

void say_as_is(std::string_view text) { say_with("", text); }

void play(std::string_view when, std::string_view text) {
    if (!detail::PLAY_ON.load(std::memory_order_relaxed)) return;
    double seconds = seconds_since_start();
    auto& file = play_file();
    std::lock_guard guard(file.lock);
    if (file.fd < 0) {
        auto path = log_path();
        if (!path) return;
        auto play = play_log_path(*path);
        std::error_code ec;
        std::filesystem::create_directories(play.parent_path(), ec);
        (void)move_aside(play, previous_play_log_path(*path));
        file.fd = ::open(play.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
        if (file.fd < 0) return;
    }
    std::string buf = format_play_lines(seconds, when, text);
    (void)detail::write_all(file.fd, buf.data(), buf.size());
}

}  // namespace diag
