// Threads of the program: every thread starts through `spawn`, which keeps
// the thread's full name for panic reports (the system cuts names at 15
// bytes), gives the system the short form, and catches a panic or any other
// exception so that no thread ends the process by escaping.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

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

// Tests: while a guard lives, `spawn` refuses threads of its name the way
// the system refuses one it cannot start (std::system_error, EAGAIN), so a
// starter's handling of that refusal can be seen.
class RefuseSpawn {
public:
    explicit RefuseSpawn(std::string name);
    ~RefuseSpawn();
    RefuseSpawn(const RefuseSpawn&) = delete;
    RefuseSpawn& operator=(const RefuseSpawn&) = delete;
};
// Whether a guard refuses this name.
bool spawn_refused(std::string_view name);

template <class F>
Thread spawn(std::string name, F&& fn) {
    if (spawn_refused(name))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread " + name);
    auto failed = std::make_shared<std::atomic<bool>>(false);
    std::thread t([name = std::move(name), fn = std::forward<F>(fn), failed]() mutable {
        name_thread(name);
        auto call = [](void* p) { (*static_cast<decltype(fn)*>(p))(); };
        if (!run_guarded(call, &fn)) failed->store(true);
    });
    return Thread(std::move(t), std::move(failed));
}

}  // namespace diag
