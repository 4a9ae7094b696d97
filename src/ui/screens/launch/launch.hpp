// The launch's fetch of the hub catalog: once per run on the "hub-catalog"
// thread, with three later attempts after 10, 60 and 300 seconds. The first
// result is kept and never replaced; a catalog a later attempt read goes
// beside it. Process-wide, written by the fetch thread and read by the
// frame without waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/base/result.hpp"
#include "services/hub/holiday.hpp"

namespace ui::launch {

// A value set once per run; tests clear it.
template <class T>
class Cell {
public:
    std::optional<T> get() const {
        std::lock_guard lock(mu_);
        return value_;
    }
    bool has() const {
        std::lock_guard lock(mu_);
        return value_.has_value();
    }
    // False when it was set already.
    bool set(T v) {
        std::lock_guard lock(mu_);
        if (value_) return false;
        value_ = std::move(v);
        return true;
    }
    void clear() {
        std::lock_guard lock(mu_);
        value_.reset();
    }

private:
    mutable std::mutex mu_;
    std::optional<T> value_;
};

using Fetched = base::Result<hub::Catalog, std::string>;

inline std::atomic<bool> STARTED{false};
inline std::atomic<bool> SETTLED{false};
inline Cell<Fetched> CATALOG;
// Seconds since 1970 of a successful first fetch.
inline Cell<int64_t> FETCHED_AT;
inline Cell<std::pair<hub::Catalog, int64_t>> RETRIED;

// The first fetch's catalog when it succeeded.
std::optional<hub::Catalog> first_catalog();
// A catalog in hand: the first fetch's or a later attempt's.
bool catalog_in_hand();

void start();
Fetched fetch();
// The later attempts after a failed first fetch, on the calling thread.
void retry(const std::string& first_error);

// The waits between attempts: the budget's sleep, or the one put here (the
// tests' launch helpers count them instead of sleeping).
using Sleep = std::function<void(std::chrono::seconds)>;
namespace detail {
inline std::mutex SLEEP_LOCK;
inline Sleep SLEEP;
}  // namespace detail

}  // namespace ui::launch
