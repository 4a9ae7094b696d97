#include "core/diag/thread.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "core/diag/alt_stack.hpp"
#include "core/diag/panic.hpp"

namespace diag {

namespace {

// Plain storage: panics during thread teardown still read the name.
constexpr std::size_t NAME_MAX_BYTES = 255;
thread_local constinit char NAME[NAME_MAX_BYTES + 1] = {};
thread_local constinit std::size_t NAME_LEN = 0;
thread_local constinit bool NAMED = false;
thread_local constinit bool IS_MAIN = false;

// The system keeps 15 bytes; cut at a character boundary.
std::string short_name(std::string_view name) {
    std::size_t n = name.size() < 15 ? name.size() : 15;
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return std::string(name.substr(0, n));
}

}  // namespace

bool spawn_refused(std::string_view name) {
    detail::Refused& r = detail::REFUSED;
    if (!r.any.load(std::memory_order_relaxed)) return false;
    std::lock_guard g(r.lock);
    for (const std::string& n : r.names)
        if (n == name) return true;
    return false;
}

std::string_view thread_name() {
    if (!NAMED) return "unnamed";
    return std::string_view(NAME, NAME_LEN);
}

bool is_main_thread() { return IS_MAIN; }

void mark_main_thread() {
    IS_MAIN = true;
    name_thread("main");
}

void alt_signal_stack() {
    // Freed when the thread ends, after the stack is given back.
    struct Stack {
        void* memory = nullptr;
        ~Stack() {
            if (!memory) return;
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
            std::free(memory);
        }
    };
    thread_local Stack stack;
    if (stack.memory) return;
    constexpr std::size_t SIZE = 64 * 1024;
    stack.memory = std::malloc(SIZE);
    if (!stack.memory) return;
    stack_t s{};
    s.ss_sp = stack.memory;
    s.ss_size = SIZE;
    if (::sigaltstack(&s, nullptr) != 0) {
        std::free(stack.memory);
        stack.memory = nullptr;
    }
}

void name_thread(std::string_view name) {
    alt_signal_stack();
    NAME_LEN = name.size() < NAME_MAX_BYTES ? name.size() : NAME_MAX_BYTES;
    std::memcpy(NAME, name.data(), NAME_LEN);
    NAME[NAME_LEN] = '\0';
    NAMED = true;
    pthread_setname_np(pthread_self(), short_name(name).c_str());
}

bool run_guarded(void (*fn)(void*), void* arg) {
    try {
        fn(arg);
        return true;
    } catch (const Panic&) {
        // Already reported by panic() before it threw.
    } catch (const std::exception& e) {
        report_panic(e.what(), diag::SourceLocation::current());
    } catch (...) {
        report_panic("(no message)", diag::SourceLocation::current());
    }
    return false;
}

}  // namespace diag
