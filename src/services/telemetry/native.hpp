// The native crash handler: for crashes that never reach the panic hook
// (memory faults, illegal instructions, arithmetic traps, aborts from
// native code) it writes the same pending-crash file. It runs in a dying
// process: no allocation, no lock, fixed buffers and plain system calls.
#pragma once

#include <csignal>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace telemetry::native {

inline constexpr std::size_t HOOK_MSG_CAPACITY = 200;
inline constexpr std::size_t SCREEN_CAPACITY = 63;
inline constexpr std::size_t REPORT_CAPACITY = 8192;
inline constexpr std::size_t MAX_FRAMES = 48;

extern std::atomic<uint64_t> HOOK_ENTRIES;
extern char HOOK_MSG_BUF[HOOK_MSG_CAPACITY];
extern std::atomic<std::size_t> HOOK_MSG_LEN;
extern std::atomic<bool> HOOK_MSG_CLAIMED;
extern char SCREEN_BUF[SCREEN_CAPACITY];
extern std::atomic<std::size_t> SCREEN_LEN;
extern std::atomic<bool> PANICKED;
extern char REPORT[REPORT_CAPACITY];

// The panic observer's first step: counts the entry, and the first panic of
// the process keeps a printable copy for the handler.
void copy_panic(std::string_view message, std::string_view location) noexcept;

// Writes into a fixed buffer; a byte that does not fit spoils the report.
class Out {
public:
    Out(char* buf, std::size_t cap) : buf_(buf), cap_(cap) {}
    void byte(char c) {
        if (len_ < cap_) buf_[len_++] = c;
        else fits_ = false;
    }
    void text(std::string_view s) {
        for (char c : s) byte(c);
    }
    // A JSON string body: quote and backslash escaped, line feed as \n,
    // other control bytes as spaces.
    void escaped(const char* s, std::size_t n);
    void dec(std::uint64_t v);
    void addr(std::uintptr_t v);
    void hex(std::uintptr_t v);  // without leading zeros
    std::size_t length() const { return fits_ ? len_ : 0; }

private:
    char* buf_;
    std::size_t cap_;
    std::size_t len_ = 0;
    bool fits_ = true;
};

struct Facts {
    const std::uintptr_t* frames = nullptr;
    std::size_t frame_count = 0;
    const char* screen = "";
    std::size_t screen_len = 0;
    const char* message = nullptr;  // none: no panic was stored
    std::size_t message_len = 0;
    const char* signal = "SIGNAL";
    std::uintptr_t fault_address = 0;
    std::uintptr_t module_base = 0;
    std::uint64_t at = 0;
    std::uint64_t hook_entries = 0;
};

// The report's length, or 0 when it did not fit.
std::size_t format_report(char* out, std::size_t cap, const Facts& f);
const char* signal_name(int sig);

// Arms the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT; once.
void arm(std::string_view report_path);
bool armed();
void on_signal(int sig, siginfo_t* info, void* context);

}  // namespace telemetry::native
