#include "core/diag/panic.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/diag/init.hpp"
#include "core/diag/log.hpp"
#include "core/diag/log_file.hpp"
#include "core/diag/quiet.hpp"
#include "core/diag/thread.hpp"

namespace diag {

namespace {

constexpr std::string_view NO_OPENGL_HELP =
    "Не найден драйвер OpenGL. Так бывает в сеансе удалённого рабочего стола или на машине без "
    "графического драйвера. Что сделать: положите программную библиотеку OpenGL рядом с программой, "
    "подключитесь иначе, чем через удалённый рабочий стол (программой удалённого доступа или через "
    "консоль виртуальной машины), или установите графический драйвер.\n"
    "\n"
    "No OpenGL driver was found. This happens in a remote-desktop session or on a machine without a "
    "graphics driver. What to do: put a software OpenGL library next to the program, connect in "
    "another way than remote desktop (a remote-access tool or the virtual machine's console), or "
    "install the graphics driver.";

std::string location_text(diag::SourceLocation where) {
    return " at " + std::string(where.file_name()) + ":" + std::to_string(where.line());
}

// Set before threads start and rarely after: a pair of atomics, so the hook
// takes no lock.
std::atomic<decltype(PanicObserver::first)> OBSERVE_FIRST{nullptr};
std::atomic<decltype(PanicObserver::reported)> OBSERVE_REPORTED{nullptr};

std::string demangled(const char* symbol) {
    // "file(mangled+0x12) [0xaddr]": demangle the part between ( and +.
    std::string s(symbol);
    auto open = s.find('(');
    auto plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
    std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name) return s;
    return s.substr(0, open + 1) + name.get() + s.substr(plus);
}

std::string backtrace_text() {
    void* frames[128];
    int n = ::backtrace(frames, 128);
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, n), std::free);
    std::string out;
    // Frame 0 is this function and 1 the hook; start at the caller.
    for (int i = 2; i < n; ++i) {
        out += "  " + std::to_string(i - 2) + ": ";
        out += symbols ? demangled(symbols.get()[i]) : "?";
        if (i + 1 < n) out += '\n';
    }
    return out;
}

bool is_quiet() {
    return QUIET.try_with([](int& depth) { return depth > 0; }).value_or(false);
}

// The sound output's own code: the audio folder of the interface kit, and
// the shell's mixer and device, whose mixing runs on the system's sound thread.
bool in_sound_output(std::string_view file) {
    for (std::string_view part : {"ui/kit/sound/audio/", "ui/shell/sound.", "ui/shell/sdl_sound."}) {
        const size_t at = file.find(part);
        if (at != std::string_view::npos && (at == 0 || file[at - 1] == '/')) return true;
    }
    return false;
}

}  // namespace

void observe_panics(PanicObserver observer) {
    OBSERVE_FIRST.store(observer.first, std::memory_order_release);
    OBSERVE_REPORTED.store(observer.reported, std::memory_order_release);
}

void report_panic(std::string_view message, diag::SourceLocation where) {
    try {
        std::string location = location_text(where);
        if (auto first = OBSERVE_FIRST.load(std::memory_order_acquire)) first(message, location);
        std::string name(thread_name());
        std::string msg(message);
        if (is_quiet()) {
            log("caught panic in thread '" + name + "'" + location + ": " + msg);
            return;
        }
        if (!is_main_thread() && in_sound_output(where.file_name())) {
            log("audio: the sound thread stopped (no output device?)" + location + ": " + msg);
            return;
        }
        std::string trace = backtrace_text();
        log("PANIC in thread '" + name + "'" + location + ": " + msg + "\nbacktrace:\n" + trace);
        if (auto reported = OBSERVE_REPORTED.load(std::memory_order_acquire)) reported(msg + location + "\n" + trace);
        if (!is_main_thread()) return;
        log("exit: the main thread panicked, the process ends after this report");
        if (msg.find("WGL_ARB_pixel_format") != std::string::npos || msg.rfind("WGL:", 0) == 0) {
            log(NO_OPENGL_HELP);
            fatal(std::string(NO_OPENGL_HELP) + "\n\n(" + msg + ")");
        } else {
            fatal(msg + location);
        }
    } catch (...) {
        // The hook reports nothing about itself.
    }
    if (is_main_thread()) {
        std::fflush(nullptr);
        _exit(PANIC_EXIT_CODE);
    }
}

void panic(std::string message, diag::SourceLocation where) {
    report_panic(message, where);
    throw Panic(std::move(message));
}

void fatal(std::string_view text) {
    std::string out = "Morvek has failed to run:\n\n" + std::string(text);
    if (auto path = log_path()) out += "\n\nDetails: " + path->string();
    out += '\n';
    int fd = 2;
    {
        auto& file = detail::log_file();
        std::lock_guard guard(file.lock);
        // With the standard error pointed at the log, the log has the
        // details already: the message goes to the standard error we began
        // with.
        if (file.stderr_in_log) fd = file.original_stderr.load();
    }
    if (fd >= 0) [[maybe_unused]]
        auto r = ::write(fd, out.data(), out.size());
}

namespace {

void on_terminate() {
    std::string message = "(no message)";
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const Panic&) {
            std::abort();  // reported when it was raised
        } catch (const std::exception& ex) {
            message = ex.what();
        } catch (...) {
        }
    } else {
        message = "terminate called without an exception";
    }
    report_panic(message, diag::SourceLocation::current());
    std::abort();
}

}  // namespace

void install_panic_hook() { std::set_terminate(on_terminate); }

}  // namespace diag
