#include "core/diag/jobs.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace diag {

namespace {

// Ids rise with each token, so the map keeps the oldest first. Never
// destroyed: detached threads release tokens while the process ends.
struct Registry {
    std::mutex lock;
    std::map<uint64_t, std::string> busy;
    uint64_t next = 1;
    std::string last_started;
    std::atomic<size_t> count{0};
    std::atomic<uint64_t> started{0};
};
Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

Busy::Busy(std::string name) {
    Registry& r = registry();
    std::lock_guard g(r.lock);
    id_ = r.next++;
    r.last_started = name;
    r.busy.emplace(id_, std::move(name));
    r.count.fetch_add(1);
    r.started.fetch_add(1);
}

Busy& Busy::operator=(Busy&& other) noexcept {
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Busy::release() {
    if (id_ == 0) return;
    Registry& r = registry();
    std::lock_guard g(r.lock);
    r.busy.erase(std::exchange(id_, 0));
    r.count.fetch_sub(1);
}

Jobs jobs() {
    Registry& r = registry();
    std::lock_guard g(r.lock);
    Jobs j;
    for (const auto& [id, name] : r.busy) j.busy.push_back(name);
    j.started = r.next - 1;
    j.last_started = r.last_started;
    return j;
}

size_t busy_jobs() { return registry().count.load(); }

uint64_t jobs_started() { return registry().started.load(); }

}  // namespace diag
