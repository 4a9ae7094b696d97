// While a guard lives, `diag::spawn` refuses threads of its name the way the
// system refuses one it cannot start, so a starter's handling of that
// refusal can be seen.
#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "core/diag/thread.hpp"

namespace diag {

class RefuseSpawn {
public:
    explicit RefuseSpawn(std::string name) {
        detail::Refused& r = detail::REFUSED;
        std::lock_guard g(r.lock);
        r.names.push_back(std::move(name));
        r.any.store(true);
    }
    ~RefuseSpawn() {
        detail::Refused& r = detail::REFUSED;
        std::lock_guard g(r.lock);
        // Guards end in reverse order of their start.
        r.names.pop_back();
        r.any.store(!r.names.empty());
    }
    RefuseSpawn(const RefuseSpawn&) = delete;
    RefuseSpawn& operator=(const RefuseSpawn&) = delete;
};

}  // namespace diag
