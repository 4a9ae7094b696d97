// A counting allocator for the memory benchmarks: every allocation of the
// program carries its size, so `live` and `peak` follow the bytes in use.
// Include it in one file of a benchmark program only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace counting {

std::atomic<std::size_t> live{0}, peak{0};

// Out of line, so the compiler never pairs these with the library's own.
[[gnu::noinline]] void* counted_new(std::size_t n) {
    void* p = std::malloc(n + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const std::size_t now = live.fetch_add(n, std::memory_order_relaxed) + n;
    std::size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(p) + 16;
}
[[gnu::noinline]] void counted_delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - 16;
    std::size_t n;
    std::memcpy(&n, base, sizeof n);
    live.fetch_sub(n, std::memory_order_relaxed);
    std::free(base);
}

}  // namespace counting

[[gnu::noinline]] void* operator new(std::size_t n) { return counting::counted_new(n); }
[[gnu::noinline]] void* operator new[](std::size_t n) { return counting::counted_new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { counting::counted_delete(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { counting::counted_delete(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { counting::counted_delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { counting::counted_delete(p); }
