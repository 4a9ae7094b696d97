// What the game download shares with the import screen, which reads it every
// frame: the bytes on disk so far, whether the import moved on, and the
// player's cancel. Each is one value; nothing else is published through them.
#pragma once

#include <atomic>
#include <cstdint>

namespace gdrive {

class Progress {
public:
    bool downloaded() const { return downloaded_.load(std::memory_order_relaxed); }
    void set_downloaded() { downloaded_.store(true, std::memory_order_relaxed); }
    std::uint64_t bytes() const { return bytes_.load(std::memory_order_relaxed); }
    void set_bytes(std::uint64_t n) { bytes_.store(n, std::memory_order_relaxed); }
    void cancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> downloaded_{false};
    std::atomic<bool> cancel_{false};
};

}  // namespace gdrive
