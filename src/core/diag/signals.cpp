#include "core/diag/signals.hpp"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <ctime>

#include "core/diag/run_clock.hpp"

namespace diag {

namespace {

std::atomic<int> TERMINATION{0};
std::atomic<int> LOG_FD{-1};
std::atomic<bool> STDERR_IN_LOG{false};
// The run clock's start on CLOCK_MONOTONIC, so the handler can stamp its line
// with async-signal-safe calls only.
std::atomic<long long> START_NS{0};

long long monotonic_ns() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void on_termination(int sig) { TERMINATION.store(sig); }

// Appends text to a fixed buffer; no allocation, no locale.
struct Line {
    char buf[160];
    int n = 0;
    void add(const char* s) {
        while (*s && n < int(sizeof buf) - 1) buf[n++] = *s++;
    }
    void add_digits(long long v, int min_digits) {
        char d[24];
        int k = 0;
        do {
            d[k++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0 && k < 24);
        while (k < min_digits && k < 24) d[k++] = '0';
        while (k > 0 && n < int(sizeof buf) - 1) buf[n++] = d[--k];
    }
};

void on_fatal(int sig) {
    Line l;
    long long ns = monotonic_ns() - START_NS.load();
    if (ns < 0) ns = 0;
    const long long secs = ns / 1000000000LL, millis = ns / 1000000LL % 1000;
    // "[" + seconds (width 8, three decimals) + "] ", as every log line.
    int width = 1;
    for (long long v = secs; v >= 10; v /= 10) ++width;
    l.add("[");
    for (int pad = 8 - (width + 4); pad > 0; --pad) l.add(" ");
    l.add_digits(secs, 1);
    l.add(".");
    l.add_digits(millis, 3);
    l.add("] fatal signal ");
    l.add(signal_name(sig));
    l.add(": the process ends\n");
    const int fd = LOG_FD.load();
    if (fd >= 0) (void)!::write(fd, l.buf, size_t(l.n));
    if (fd < 0 || !STDERR_IN_LOG.load()) (void)!::write(2, l.buf, size_t(l.n));
    // End as the signal would, so a core or a parent's wait sees it.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void handle(int sig, void (*fn)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_signal_handlers() {
    START_NS.store(monotonic_ns() - since_start().count());
    handle(SIGPIPE, SIG_IGN, 0);
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGUSR1}) handle(sig, on_termination, SA_RESTART);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) handle(sig, on_fatal, SA_RESETHAND | SA_NODEFER);
}

int termination_signal() { return TERMINATION.load(); }

const char* signal_name(int sig) {
    switch (sig) {
        case SIGHUP: return "SIGHUP";
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGQUIT: return "SIGQUIT";
        case SIGUSR1: return "SIGUSR1";
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGPIPE: return "SIGPIPE";
        default: return "signal";
    }
}

void set_signal_log(int fd, bool stderr_in_log) {
    LOG_FD.store(fd);
    STDERR_IN_LOG.store(stderr_in_log);
}

}  // namespace diag
