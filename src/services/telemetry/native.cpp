#include "services/telemetry/native.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <unwind.h>

#include <cstring>
#include <ctime>

#include "core/diag/alt_stack.hpp"
#include "core/diag/withheld.hpp"

namespace telemetry::native {

std::atomic<uint64_t> HOOK_ENTRIES{0};
char HOOK_MSG_BUF[HOOK_MSG_CAPACITY] = {};
std::atomic<std::size_t> HOOK_MSG_LEN{0};
std::atomic<bool> HOOK_MSG_CLAIMED{false};
char SCREEN_BUF[SCREEN_CAPACITY] = {};
std::atomic<std::size_t> SCREEN_LEN{0};
std::atomic<bool> PANICKED{false};
char REPORT[REPORT_CAPACITY] = {};

namespace {

constexpr int SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::atomic<bool> ARMED{false};
std::atomic<bool> IN_HANDLER{false};
// Set once the first report is on disk.
std::atomic<bool> WRITTEN{false};
char PATH[1024] = {};
char PART_PATH[1030] = {};
std::uintptr_t MODULE_BASE = 0;
struct sigaction PREVIOUS[5];
bool SAVED = false;

struct Frames {
    std::uintptr_t list[MAX_FRAMES];
    std::size_t n = 0;
};

_Unwind_Reason_Code capture(struct _Unwind_Context* ctx, void* arg) {
    auto* f = static_cast<Frames*>(arg);
    if (f->n == MAX_FRAMES) return _URC_END_OF_STACK;
    f->list[f->n++] = static_cast<std::uintptr_t>(_Unwind_GetIP(ctx));
    return f->n == MAX_FRAMES ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// Through a temporary and a rename: a crash while writing keeps the
// earlier whole report.
void write_report(std::size_t len) {
    if (len == 0) return;
    const int fd = ::open(PART_PATH, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd, REPORT + done, len - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done == len) ::rename(PART_PATH, PATH);
}

int index_of(int sig) {
    for (int i = 0; i < 5; ++i)
        if (SIGNALS[i] == sig) return i;
    return -1;
}

}  // namespace

void copy_panic(std::string_view message, std::string_view location) noexcept {
    HOOK_ENTRIES.fetch_add(1);
    if (HOOK_MSG_CLAIMED.exchange(true)) return;
    std::size_t n = 0;
    auto put = [&](std::string_view s) {
        for (char c : s) {
            if (n == HOOK_MSG_CAPACITY) return;
            auto b = static_cast<unsigned char>(c);
            HOOK_MSG_BUF[n++] = (b >= 0x20 && b <= 0x7E) ? c : ' ';
        }
    };
    // A held key in the message stays on the device; without memory for
    // the check, the message stays out.
    try {
        put(diag::without_withheld(message));
    } catch (...) {
    }
    put(location);
    HOOK_MSG_LEN.store(n, std::memory_order_release);
}

void Out::escaped(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"') text("\\\"");
        else if (c == '\\') text("\\\\");
        else if (c == '\n') text("\\n");
        else if (c < 32 || c == 127) byte(' ');
        else byte(static_cast<char>(c));
    }
}

void Out::dec(std::uint64_t v) {
    char tmp[20];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) byte(tmp[--n]);
}

void Out::addr(std::uintptr_t v) {
    text("0x");
    for (int shift = 60; shift >= 0; shift -= 4) byte("0123456789abcdef"[(v >> shift) & 15]);
}

void Out::hex(std::uintptr_t v) {
    char tmp[16];
    int n = 0;
    do {
        tmp[n++] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v);
    while (n) byte(tmp[--n]);
}

const char* signal_name(int sig) {
    switch (sig) {
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        case SIGBUS: return "SIGBUS";
        case SIGSEGV: return "SIGSEGV";
        default: return "SIGNAL";
    }
}

std::size_t format_report(char* buf, std::size_t cap, const Facts& f) {
    Out o(buf, cap);
    o.text("{\"at\":");
    o.dec(f.at);
    o.text(",\"screen\":\"");
    o.escaped(f.screen, f.screen_len);
    o.text("\",\"panic_text\":\"native crash: ");
    o.text(f.signal);
    o.text("\\nfault address: ");
    o.addr(f.fault_address);
    o.text("\\nmodule base: ");
    o.addr(f.module_base);
    o.text("\\nframes:");
    for (std::size_t i = 0; i < f.frame_count; ++i) {
        o.text("\\n");
        o.addr(f.frames[i]);
        if (f.module_base != 0 && f.frames[i] >= f.module_base) {
            o.text(" morvek+0x");
            o.hex(f.frames[i] - f.module_base);
        }
    }
    o.text("\\npanic hook: entered ");
    o.dec(f.hook_entries);
    if (f.message) {
        o.text("\\npanic message: ");
        o.escaped(f.message, f.message_len);
    }
    o.text("\"}");
    return o.length();
}

bool armed() { return ARMED.load(std::memory_order_acquire); }

void arm(std::string_view path) {
    if (armed() || path.empty() || path.size() > 1023 || path.find('\0') != std::string_view::npos) return;
    std::memcpy(PATH, path.data(), path.size());
    PATH[path.size()] = '\0';
    std::memcpy(PART_PATH, path.data(), path.size());
    std::memcpy(PART_PATH + path.size(), ".part", 6);
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&arm), &info) != 0)
        MODULE_BASE = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    // A stack overflow leaves no stack to run the handler on.
    diag::alt_signal_stack();
    for (int i = 0; i < 5; ++i) ::sigaction(SIGNALS[i], nullptr, &PREVIOUS[i]);
    SAVED = true;
    struct sigaction sa {};
    sa.sa_sigaction = on_signal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : SIGNALS) ::sigaction(sig, &sa, nullptr);
    ARMED.store(true, std::memory_order_release);
}

void on_signal(int sig, siginfo_t* info, void*) {
    const std::uintptr_t fault = info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
    const bool by_system = info && info->si_code > 0;
    if (!IN_HANDLER.exchange(true) && !PANICKED.load(std::memory_order_acquire)) {
        char screen[SCREEN_CAPACITY];
        const std::size_t sl = std::min(SCREEN_LEN.load(std::memory_order_acquire), SCREEN_CAPACITY);
        std::memcpy(screen, SCREEN_BUF, sl);
        char msg[HOOK_MSG_CAPACITY];
        const std::size_t ml = std::min(HOOK_MSG_LEN.load(std::memory_order_acquire), HOOK_MSG_CAPACITY);
        std::memcpy(msg, HOOK_MSG_BUF, ml);
        Facts f;
        f.screen = screen;
        f.screen_len = sl;
        if (ml > 0) {
            f.message = msg;
            f.message_len = ml;
        }
        f.signal = signal_name(sig);
        f.fault_address = fault;
        f.module_base = MODULE_BASE;
        f.hook_entries = HOOK_ENTRIES.load(std::memory_order_acquire);
        struct timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        f.at = ts.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(ts.tv_sec);
        write_report(format_report(REPORT, REPORT_CAPACITY, f));
        static Frames frames;
        _Unwind_Backtrace(capture, &frames);
        f.frames = frames.list;
        f.frame_count = frames.n;
        write_report(format_report(REPORT, REPORT_CAPACITY, f));
        WRITTEN.store(true, std::memory_order_release);
    } else if (!PANICKED.load(std::memory_order_acquire)) {
        // Another thread writes the report: ending the process now would cut it.
        struct timespec step {
            0, 10 * 1000 * 1000
        };
        for (int n = 0; n < 300 && !WRITTEN.load(std::memory_order_acquire); ++n) ::nanosleep(&step, nullptr);
    }
    const int i = index_of(sig);
    if (SAVED && i >= 0) {
        struct sigaction prev = PREVIOUS[i];
        // An ignored fault would run again forever: the default ends it.
        if (prev.sa_handler == SIG_IGN || ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction == on_signal)) {
            prev = {};
            prev.sa_handler = SIG_DFL;
        }
        ::sigaction(sig, &prev, nullptr);
    }
    if (sig == SIGABRT || !by_system) ::raise(sig);
}

}  // namespace telemetry::native
