// Waits of the parallel root's threads for one another. Waking a sleeping
// thread takes tens of microseconds, a good part of a shallow search step:
// within one call the threads never sleep, and between calls a kept thread
// spins a while before it does, since the steps of one search follow each
// other within microseconds.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace rules::battle::max_ai {

inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits within one parallel root call, where every thread has work or is
// about to: no sleep, only a yield once the wait grows long.
template <class Ready>
void spin_until(Ready ready) {
    for (uint32_t i = 1; !ready(); ++i)
        if (i < 4096) spin_pause();
        else std::this_thread::yield();
}

// Waits of the kept threads between calls: they sleep once a wait outlasts
// the spin.
class Wakeup {
public:
    // After every change a waiter's test may see.
    void notify() {
        if (sleepers_.load() == 0) return;
        { std::lock_guard g(lock_); }
        sleep_.notify_all();
    }

    // Returns once ready() holds; ready reads only atomics that the
    // notifying thread sets before it calls notify.
    template <class Ready>
    void wait(Ready ready) {
        const auto until = std::chrono::steady_clock::now() + SPIN;
        for (uint32_t i = 1; !ready(); ++i) {
            spin_pause();
            if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) {
                std::unique_lock g(lock_);
                sleepers_.fetch_add(1);
                sleep_.wait(g, ready);
                sleepers_.fetch_sub(1);
                return;
            }
        }
    }

private:
    static constexpr auto SPIN = std::chrono::milliseconds(1);

    std::mutex lock_;
    std::condition_variable sleep_;
    std::atomic<uint32_t> sleepers_{0};
};

}  // namespace rules::battle::max_ai
