// Threads of the program: every thread starts through `spawn`, which keeps
// the thread's full name for panic reports (the system cuts names at 15
// bytes), gives the system the short form, and catches a panic or any other
// exception so that no thread ends the process by escaping. A job `spawn`
// starts counts as busy (jobs.hpp) while its body runs; `spawn_uncounted`
// starts the threads a frame never waits for.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/diag/jobs.hpp"

namespace diag {

// The calling thread's name: "main", the name given to `spawn`, or "unnamed".
std::string_view thread_name();
// Whether the calling thread is the one marked as the process's main thread.
bool is_main_thread();
// Marks the calling thread as the main thread (named "main"); called first
// thing by the program's entry.
void mark_main_thread();
// Names the calling thread (full name kept, short form given to the system).
void name_thread(std::string_view name);

// Runs fn, turning a panic or an escaping exception into a report; returns
// false when fn did not finish.
bool run_guarded(void (*fn)(void*), void* arg);

// A thread started by `spawn`. Joined when destroyed, so a forgotten thread
// is waited for rather than ending the process.
class Thread {
public:
    Thread() = default;
    Thread(std::thread t, std::shared_ptr<std::atomic<bool>> failed)
        : thread_(std::move(t)), failed_(std::move(failed)) {}
    Thread(Thread&&) = default;
    Thread& operator=(Thread&& other) noexcept {
        if (this != &other) {
            if (thread_.joinable()) thread_.join();
            thread_ = std::move(other.thread_);
            failed_ = std::move(other.failed_);
        }
        return *this;
    }
    ~Thread() {
        if (thread_.joinable()) thread_.join();
    }

    bool joinable() const { return thread_.joinable(); }
    // Waits for the thread; false when it ended by a panic.
    bool join() {
        if (thread_.joinable()) thread_.join();
        return !(failed_ && failed_->load());
    }
    void detach() { thread_.detach(); }

private:
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> failed_;
};

// Tests: `spawn` refuses threads of a name held here the way the system
// refuses one it cannot start (std::system_error, EAGAIN), so a starter's
// handling of that refusal can be seen (the tests' guard,
// support/core/diag/refuse_spawn.hpp, puts and takes the names).
namespace detail {
struct Refused {
    std::mutex lock;
    std::vector<std::string> names;
    // Spares `spawn` the lock while no name is refused.
    std::atomic<bool> any{false};
};
inline Refused REFUSED;
}  // namespace detail
// Whether a guard refuses this name.
bool spawn_refused(std::string_view name);

namespace detail {
template <class F>
Thread start_thread(std::string name, F&& fn, bool counted) {
    if (spawn_refused(name))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread " + name);
    // The token is taken before the thread exists, so the starter's frame
    // already sees the job; a thread that cannot start drops it.
    Busy busy = counted ? Busy(name) : Busy();
    auto failed = std::make_shared<std::atomic<bool>>(false);
    std::thread t([name = std::move(name), fn = std::forward<F>(fn), failed, busy = std::move(busy)]() mutable {
        name_thread(name);
        auto call = [](void* p) { (*static_cast<decltype(fn)*>(p))(); };
        if (!run_guarded(call, &fn)) failed->store(true);
        busy.release();
    });
    return Thread(std::move(t), std::move(failed));
}
}  // namespace detail

// A job: busy from the start until its body returns (its result is posted
// by then).
template <class F>
Thread spawn(std::string name, F&& fn) {
    return detail::start_thread(std::move(name), std::forward<F>(fn), true);
}

// A thread no frame waits for: one that lives as long as its owner (a
// watcher, a pool, a writer; the queued work it takes holds its own `Busy`),
// one its starter joins before it returns, or one whose work no frame shows.
template <class F>
Thread spawn_uncounted(std::string name, F&& fn) {
    return detail::start_thread(std::move(name), std::forward<F>(fn), false);
}

}  // namespace diag
