// A panic is a violated invariant: panic() runs the report first (the run
// log's "PANIC in thread" report with a backtrace, and what the registered
// observer keeps: the crash-capture copy and the crash note) and then throws
// Panic, which the thread's spawn helper catches. Inside diag::quiet the
// report is one short line. On the main thread the process ends after the
// report with PANIC_EXIT_CODE.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace diag {

// Where a panic was raised. Our own type: clang 14 with libstdc++ 12 (the
// fuzz build) has no std::source_location.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return SourceLocation(file, line);
    }
    constexpr const char* file_name() const { return file_; }
    constexpr unsigned line() const { return line_; }

private:
    constexpr SourceLocation(const char* file, unsigned line) : file_(file), line_(line) {}
    const char* file_;
    unsigned line_;
};

class Panic : public std::exception {
public:
    explicit Panic(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// The exit code of a process whose main thread panicked (EX_SOFTWARE).
inline constexpr int PANIC_EXIT_CODE = 70;

[[noreturn]] void panic(std::string message, diag::SourceLocation where = diag::SourceLocation::current());

// The panic hook: reports a panic of the calling thread without throwing.
// panic() calls it; the spawn helper calls it for other escaping exceptions.
// On the main thread (outside diag::quiet) it ends the process.
void report_panic(std::string_view message, diag::SourceLocation where);

// The hook's last step for a main-thread panic: shows the text where a user
// sees it (the standard error, unless that already goes into the log).
void fatal(std::string_view text);

// Who hears of panics beyond the log; telemetry registers at start, since
// the foundations cannot call it. `first` sees every panic before anything
// else, with its message and " at file:line"; `reported` gets the whole
// text (message, location, backtrace) of a panic reported in full, not one
// made quiet or the sound thread's stop. Neither may throw.
struct PanicObserver {
    void (*first)(std::string_view message, std::string_view location) noexcept = nullptr;
    void (*reported)(std::string_view text) noexcept = nullptr;
};

// Replaces the observer; safe from any thread.
void observe_panics(PanicObserver observer);

// Makes the hook the handler of exceptions that escape a thread not started
// through spawn; diag::init calls it, and a window shell that replaces the
// terminate handler must call it again once started.
void install_panic_hook();

}  // namespace diag
