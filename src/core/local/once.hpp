// A process-wide slot set once: the first value stays, later ones are
// dropped; readers on any thread see nothing or the final value.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace local {

template <class T>
class Once {
public:
    constexpr Once() = default;
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    // False (and the value dropped) when the slot was already set.
    bool set(T value) {
        std::lock_guard guard(lock_);
        if (ready_.load(std::memory_order_relaxed)) return false;
        value_.emplace(std::move(value));
        ready_.store(true, std::memory_order_release);
        return true;
    }
    const T* get() const { return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr; }
    T* get() { return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr; }

private:
    std::mutex lock_;
    std::atomic<bool> ready_{false};
    std::optional<T> value_;
};

}  // namespace local
